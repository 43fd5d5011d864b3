// The main window's size, maximised state, page zoom and, on X11, position, as the core keeps
// them between runs: read from GTK and WebKit, watched for changes, and applied when the window
// is made. On Wayland the compositor places the window: there is no position.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "platform/platform.h"

namespace veltrano::gtk {

// `menu_bar` may be null. The inner size is the web view's, as the window's settings give it.
WindowState current_window_state(GtkWindow* window, GtkWidget* menu_bar, WebKitWebView* view);

// Calls `changed(data)` on the main loop whenever one of the values may have changed.
void watch_window_state(GtkWindow* window, WebKitWebView* view, void (*changed)(gpointer),
                        gpointer data);

// Before the window is shown; its size comes with the first present.
void apply_window_settings(GtkWindow* window, WebKitWebView* view, const WindowSettings& settings);

}  // namespace veltrano::gtk
