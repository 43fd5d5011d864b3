// Builds the application-wide menu bar (a GMenu with one application action per item) from the
// core's description.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace veltrano::gtk {

// Installs `bar` on `application`: its menus, an action "app.<id>" per item that calls
// `on_item` with the id, and the items' accelerators. An error names an id that is no valid,
// unique action name.
Result<void> install_menu_bar(GtkApplication* application, const MenuBar& bar,
                              std::function<void(std::string_view id)> on_item);

// Alt+Home → "<Alt>Home": the accelerator in GTK's notation.
std::string to_gtk_accelerator(const Accelerator& accelerator);

}  // namespace veltrano::gtk
