// Leaving the window: the desktop's close (the close button, the session's end) goes to the core
// instead of closing the window, and the engine's answers to the request to close the page
// (its leave prompt, the page's agreement) are reported back.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace veltrano::gtk {

class GtkWebWindow;

// `handle` must outlive the signals of both widgets, as the window's own handle does.
void watch_leaving(GtkWindow* window, WebKitWebView* view, GtkWebWindow* handle);

}  // namespace veltrano::gtk
