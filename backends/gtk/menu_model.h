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
// `on_item` with the id, and the items' accelerators. An error names the item that GTK cannot
// represent (an id that is no valid action name, an accelerator GTK does not know).
Status install_menu_bar(GtkApplication* application, const MenuBar& bar,
                        std::function<void(std::string_view id)> on_item);

// "Alt+Home" → "<Alt>Home": an accelerator in GTK's notation; empty when GTK does not know a
// part of it.
std::string to_gtk_accelerator(std::string_view text);

}  // namespace veltrano::gtk
