// Where a window lies on an X11 screen. GTK 4 places no window itself; on X11 the client may,
// through Xlib. Elsewhere (Wayland) the compositor places every window and these do nothing.
// Logical pixels; the corner is the outer one, the window manager's frame included.
#pragma once

#include <gtk/gtk.h>

namespace veltrano::gtk {

// False when the window is not on X11 or not realized.
bool x11_outer_corner(GtkWindow* window, int& x, int& y);

// Moves the window there once it is mapped, as the window manager's frame lies.
void x11_place_when_mapped(GtkWindow* window, int x, int y);

// Calls `moved(data)` on the main loop whenever the window moves, while the window exists.
void x11_watch_moves(GtkWindow* window, void (*moved)(gpointer), gpointer data);

}  // namespace veltrano::gtk
