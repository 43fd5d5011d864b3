// Find in page: Ctrl+F opens a bar over the page's top right corner with a field and the number
// of matches; Enter and Shift+Enter go to the next and the previous match, Escape closes the bar
// and gives the keyboard back to the page. WebKit's find controller does the finding.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace veltrano::gtk {

// The widget to put where `view` would go: the view with the bar over it. Ctrl+F acts wherever
// the keyboard focus is in `window`.
GtkWidget* with_find_bar(GtkWindow* window, WebKitWebView* view);

}  // namespace veltrano::gtk
