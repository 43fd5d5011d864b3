// Bringing a shown window back to the user: from behind other windows and from minimised.
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace veltrano::gtk {

// `activation` is the desktop's token of the launch that asked (empty: none), which lets the
// compositor or window manager give the window the focus. A window not shown yet is left to show
// itself at its size.
void present_again(GtkWindow* window, const std::string& activation);

}  // namespace veltrano::gtk
