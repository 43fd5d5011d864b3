// The web view's downloads, turned into the core's download handlers: the core chooses the file
// (or refuses), the engine writes it, and its end is reported.
#pragma once

#include <webkit/webkit.h>

#include <memory>

namespace veltrano::gtk {

class GtkWebWindow;

// Connects the downloads of `view`'s network session to `window`'s handlers.
void watch_downloads(WebKitWebView* view, const std::shared_ptr<GtkWebWindow>& window);

}  // namespace veltrano::gtk
