#include "notifications.h"

namespace veltrano::gtk {

namespace {

void on_clicked(WebKitNotification*, gpointer window) { gtk_window_present(GTK_WINDOW(window)); }

gboolean on_show_notification(WebKitWebView*, WebKitNotification* notification, gpointer window) {
  // The window may be gone before the user clicks: the connection goes with it.
  g_signal_connect_object(notification, "clicked", G_CALLBACK(on_clicked), window, GConnectFlags{});
  return FALSE;  // the engine shows it
}

}  // namespace

void watch_notifications(WebKitWebView* view, GtkWindow* window) {
  g_signal_connect(view, "show-notification", G_CALLBACK(on_show_notification), window);
}

}  // namespace veltrano::gtk
