/*
 * Reads, sets and watches a window's position through Xlib, converting between GTK's logical
 * pixels and X's device pixels by the surface's scale factor. Reading, placing and watching all go
 * through on_x11 for the display, the X window id and the scale, and give up when it returns
 * false. The placement and the move watch hang on the window as object data, so the signal
 * handlers can read them while the window lives and they are freed with it.
 */
#include "x11_position.h"

#include <X11/Xatom.h>
#include <gdk/x11/gdkx.h>

namespace veltrano::gtk {
namespace {

struct X11Window {
  Display* display;
  ::Window window;
  int scale;
};

bool on_x11(GtkWindow* window, X11Window& found) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  // A window has no surface until it is realized, and so no X window id to ask for.
  if (!GDK_IS_X11_DISPLAY(display) || surface == nullptr) return false;
  found = X11Window{gdk_x11_display_get_xdisplay(display), gdk_x11_surface_get_xid(surface),
                    gdk_surface_get_scale_factor(surface)};
  return found.window != 0 && found.scale > 0;
}

// The window manager's frame around the window (_NET_FRAME_EXTENTS: left, right, top, bottom);
// none without a window manager.
void frame_extents(const X11Window& w, long& left, long& top) {
  left = 0;
  top = 0;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Asks for four 32-bit items. A missing property, or one of another type or length, fails the
  // checks and leaves both extents at 0.
  if (XGetWindowProperty(w.display, w.window, XInternAtom(w.display, "_NET_FRAME_EXTENTS", False),
                         0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      type == XA_CARDINAL && format == 32 && count == 4) {
    // Xlib hands out format 32 data as C longs, even where a long has 64 bits.
    const auto* extents = reinterpret_cast<const long*>(data);
    left = extents[0];
    top = extents[2];
  }
  if (data != nullptr) XFree(data);
}

struct Placement {
  int x;
  int y;
};

void on_first_map(GtkWidget* widget, gpointer data) {
  const auto* placement = static_cast<const Placement*>(data);
  // One placement only: a window hidden and mapped again stays where the user has moved it.
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(on_first_map), data);
  X11Window w{};
  if (!on_x11(GTK_WINDOW(widget), w)) return;
  // With the default gravity the window manager puts its frame's corner where the client asks.
  XMoveWindow(w.display, w.window, placement->x * w.scale, placement->y * w.scale);
}

struct MoveWatch {
  void (*moved)(gpointer);
  gpointer data;
};

gboolean on_xevent(GdkX11Display*, gpointer event, gpointer window) {
  const auto* xevent = static_cast<const XEvent*>(event);
  X11Window w{};
  // The display's signal carries the events of all its windows, so those of others are dropped
  // here. ConfigureNotify also reports resizes, so the callback may run with the position
  // unchanged.
  if (xevent->type == ConfigureNotify && on_x11(GTK_WINDOW(window), w) &&
      xevent->xconfigure.window == w.window) {
    const auto* watch = static_cast<const MoveWatch*>(
        g_object_get_data(G_OBJECT(window), "veltrano-x11-move-watch"));
    if (watch != nullptr) watch->moved(watch->data);
  }
  return FALSE;  // GDK handles the event as ever
}

}  // namespace

bool x11_outer_corner(GtkWindow* window, int& x, int& y) {
  X11Window w{};
  if (!on_x11(window, w)) return false;
  int root_x = 0;
  int root_y = 0;
  ::Window child = 0;
  if (!XTranslateCoordinates(w.display, w.window, DefaultRootWindow(w.display), 0, 0, &root_x,
                             &root_y, &child)) {
    return false;
  }
  long left = 0;
  long top = 0;
  frame_extents(w, left, top);
  // At scale 2, a client area at 210 with a left frame of 10 gives (210 - 10) / 2 = 100;
  // on_first_map turns that back into 200, the frame's corner.
  x = (root_x - static_cast<int>(left)) / w.scale;
  y = (root_y - static_cast<int>(top)) / w.scale;
  return true;
}

void x11_place_when_mapped(GtkWindow* window, int x, int y) {
  if (!GDK_IS_X11_DISPLAY(gtk_widget_get_display(GTK_WIDGET(window)))) return;
  auto* placement = new Placement{x, y};
  g_object_set_data_full(G_OBJECT(window), "veltrano-x11-placement", placement,
                         [](gpointer p) { delete static_cast<Placement*>(p); });
  g_signal_connect(window, "map", G_CALLBACK(on_first_map), placement);
}

void x11_watch_moves(GtkWindow* window, void (*moved)(gpointer), gpointer data) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  if (!GDK_IS_X11_DISPLAY(display)) return;
  g_object_set_data_full(G_OBJECT(window), "veltrano-x11-move-watch", new MoveWatch{moved, data},
                         [](gpointer w) { delete static_cast<MoveWatch*>(w); });
  // Disconnected when the window goes.
  g_signal_connect_object(display, "xevent", G_CALLBACK(on_xevent), window,
                          static_cast<GConnectFlags>(0));
}

}  // namespace veltrano::gtk
