// The web view's permission requests, turned into the core's permission handler: every kind of
// request WebKitGTK raises is answered by the core, none by the engine's defaults.
//
// WebKitGTK does not say which document asks (but for storage access, which names the
// requesting site), so a request counts as the top-level page's. The engine itself refuses
// notifications, camera, microphone and location to a frame of another site unless the page
// delegated them to it (the frame's allow attribute), which the service's pages do not.
#pragma once

#include <webkit/webkit.h>

namespace veltrano::gtk {

class GtkWebWindow;

// `window` must outlive the view's signals, as the window's own handle does.
void watch_permission_requests(WebKitWebView* view, GtkWebWindow* window);

}  // namespace veltrano::gtk
