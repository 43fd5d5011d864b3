// The core's scripts for every document (see navigation/document_scripts.h): WebKitGTK's dialog,
// fullscreen and print signals do not say which document asks, and a form it reports as a
// new-window request has lost its body, so the scripts run first in every document of the view,
// about:blank frames included.
#pragma once

#include <webkit/webkit.h>

namespace veltrano::gtk {

// Before the first load.
void add_document_scripts(WebKitWebView* view);

}  // namespace veltrano::gtk
