// Frames of other sites get no voice of the window (see foreign_frame_script): WebKitGTK's
// dialog, fullscreen and print signals do not say which document asks, so the core's script
// runs first in every document of the view, about:blank frames included.
#pragma once

#include <webkit/webkit.h>

namespace veltrano::gtk {

// Before the first load.
void silence_foreign_frames(WebKitWebView* view);

}  // namespace veltrano::gtk
