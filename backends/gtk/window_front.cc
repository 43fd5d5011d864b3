/*
 * Unminimises and presents a window that is already visible; the startup id is set before the
 * present that uses it.
 */
#include "window_front.h"

namespace veltrano::gtk {

void present_again(GtkWindow* window, const std::string& activation) {
  if (!gtk_widget_get_visible(GTK_WIDGET(window))) return;
  gtk_window_unminimize(window);
  if (!activation.empty()) gtk_window_set_startup_id(window, activation.c_str());
  gtk_window_present(window);
}

}  // namespace veltrano::gtk
