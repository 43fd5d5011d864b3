#include "window_state_watch.h"

#include "gobject_ptr.h"
#include "x11_position.h"

namespace veltrano::gtk {
namespace {

struct Watch {
  void (*changed)(gpointer);
  gpointer data;
};

void on_notify(GObject*, GParamSpec*, gpointer watch) {
  const auto* w = static_cast<const Watch*>(watch);
  w->changed(w->data);
}

// The last look while the window still has its surface: where it lies is read from it.
gboolean on_close_request(GtkWindow*, gpointer watch) {
  const auto* w = static_cast<const Watch*>(watch);
  w->changed(w->data);
  return FALSE;  // it closes
}

}  // namespace

WindowState current_window_state(GtkWindow* window, GtkWidget* menu_bar, WebKitWebView* view) {
  // GTK keeps the default size at the window's size while it is neither maximised nor full
  // screen: the size to come back to.
  int width = 0;
  int height = 0;
  gtk_window_get_default_size(window, &width, &height);
  int menu_height = 0;
  if (menu_bar != nullptr) {
    gtk_widget_measure(menu_bar, GTK_ORIENTATION_VERTICAL, width, nullptr, &menu_height, nullptr,
                       nullptr);
  }
  WindowState state{.inner_size = {.width = width, .height = height - menu_height},
                    .maximised = gtk_window_is_maximized(window) != FALSE,
                    .position = std::nullopt,
                    .zoom = webkit_web_view_get_zoom_level(view)};
  // Maximised, the window lies where the maximising put it: the place to come back to is the
  // one it had before.
  if (Point corner; !state.maximised && x11_outer_corner(window, corner.x, corner.y)) {
    state.position = corner;
  }
  return state;
}

void watch_window_state(GtkWindow* window, WebKitWebView* view, void (*changed)(gpointer),
                        gpointer data) {
  // One watch for the window's life, freed with it.
  Watch* watch = &attach_to(window, "veltrano-window-state-watch", Watch{changed, data});
  for (const char* property :
       {"notify::default-width", "notify::default-height", "notify::maximized"}) {
    g_signal_connect(window, property, G_CALLBACK(on_notify), watch);
  }
  g_signal_connect(view, "notify::zoom-level", G_CALLBACK(on_notify), watch);
  g_signal_connect(window, "close-request", G_CALLBACK(on_close_request), watch);
  x11_watch_moves(window, changed, data);
}

void apply_window_settings(GtkWindow* window, WebKitWebView* view, const WindowSettings& settings) {
  webkit_web_view_set_zoom_level(view, settings.zoom);
  if (settings.maximised) gtk_window_maximize(window);
  if (settings.position) x11_place_when_mapped(window, settings.position->x, settings.position->y);
}

}  // namespace veltrano::gtk
