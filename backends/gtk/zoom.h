// Page zoom with Ctrl and plus, minus or 0, and with Ctrl and the mouse wheel. Pinching is the
// web view's own gesture.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace veltrano::gtk {

// The zoom level one step up (direction > 0) or down (direction < 0) from `current`, on the
// ladder of levels that browsers offer; direction 0 resets to 100 %.
double next_zoom_level(double current, int direction);

// Zoom keys act wherever the keyboard focus is in `window`; the wheel acts over `view`.
void attach_zoom_controls(GtkWindow* window, WebKitWebView* view);

}  // namespace veltrano::gtk
