// Ctrl+P prints the page through WebKit's print operation, which shows GTK's print dialog: the
// dialog that the page's own window.print() opens too.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace veltrano::gtk {

// `allowed(data)` says, when the keys come, whether the current page may be printed.
void attach_print_key(GtkWindow* window, WebKitWebView* view, bool (*allowed)(gpointer),
                      gpointer data);

}  // namespace veltrano::gtk
