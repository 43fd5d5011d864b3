// The web view's login requests and the end of its web process, turned into the core's handlers.
#pragma once

#include <webkit/webkit.h>

namespace veltrano::gtk {

class GtkWebWindow;

// `window` must outlive the view's signals, as the window's own handle does.
void watch_engine_signals(WebKitWebView* view, GtkWebWindow* window);

}  // namespace veltrano::gtk
