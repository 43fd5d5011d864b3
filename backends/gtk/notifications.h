// The service's notifications, shown by the engine through the desktop's notification service
// (a page may only show one once the permission handler has allowed it). A click on one brings
// the window to the front, besides telling the page.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace veltrano::gtk {

// `window` must outlive the view's signals, as the widgets do.
void watch_notifications(WebKitWebView* view, GtkWindow* window);

}  // namespace veltrano::gtk
