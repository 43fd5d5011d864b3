#include "zoom.h"

#include <algorithm>
#include <array>

namespace veltrano::gtk {

namespace {

constexpr std::array kZoomLevels = {0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                    1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};
// Levels are compared with some slack: a level set by pinching lies between two steps.
constexpr double kSlack = 0.001;

void step_zoom(WebKitWebView* view, int direction) {
  webkit_web_view_set_zoom_level(view,
                                 next_zoom_level(webkit_web_view_get_zoom_level(view), direction));
}

int key_direction(guint keyval) {
  switch (keyval) {
    case GDK_KEY_plus:
    case GDK_KEY_equal:  // the unshifted plus key on many layouts
    case GDK_KEY_KP_Add:
      return 1;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract:
      return -1;
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
      return 0;
    default:
      return 2;  // not a zoom key
  }
}

gboolean on_key_pressed(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state,
                        gpointer view) {
  // Shift is allowed: plus is a shifted key on many layouts.
  const auto modifiers = state & (GDK_CONTROL_MASK | GDK_ALT_MASK | GDK_SUPER_MASK);
  const int direction = key_direction(keyval);
  if (modifiers != GDK_CONTROL_MASK || direction == 2) return FALSE;
  step_zoom(WEBKIT_WEB_VIEW(view), direction);
  return TRUE;
}

gboolean on_scroll(GtkEventControllerScroll* controller, double, double dy, gpointer view) {
  const auto state = gtk_event_controller_get_current_event_state(GTK_EVENT_CONTROLLER(controller));
  if ((state & GDK_CONTROL_MASK) == 0 || dy == 0) return FALSE;
  step_zoom(WEBKIT_WEB_VIEW(view), dy < 0 ? 1 : -1);
  return TRUE;
}

}  // namespace

double next_zoom_level(double current, int direction) {
  if (direction > 0) {
    const auto* level = std::upper_bound(kZoomLevels.begin(), kZoomLevels.end(), current + kSlack);
    return level == kZoomLevels.end() ? kZoomLevels.back() : *level;
  }
  if (direction < 0) {
    const auto* level = std::lower_bound(kZoomLevels.begin(), kZoomLevels.end(), current - kSlack);
    return level == kZoomLevels.begin() ? kZoomLevels.front() : *(level - 1);
  }
  return 1.0;
}

void attach_zoom_controls(GtkWindow* window, WebKitWebView* view) {
  // The capture phase sees the keys before the page does, as a browser's zoom keys would.
  GtkEventController* keys = gtk_event_controller_key_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  g_signal_connect(keys, "key-pressed", G_CALLBACK(on_key_pressed), view);
  gtk_widget_add_controller(GTK_WIDGET(window), keys);

  // Discrete: GTK turns smooth touchpad scrolling into whole steps, one zoom step each.
  GtkEventController* wheel =
      gtk_event_controller_scroll_new(static_cast<GtkEventControllerScrollFlags>(
          GTK_EVENT_CONTROLLER_SCROLL_VERTICAL | GTK_EVENT_CONTROLLER_SCROLL_DISCRETE));
  gtk_event_controller_set_propagation_phase(wheel, GTK_PHASE_CAPTURE);
  g_signal_connect(wheel, "scroll", G_CALLBACK(on_scroll), view);
  gtk_widget_add_controller(GTK_WIDGET(view), wheel);
}

}  // namespace veltrano::gtk
