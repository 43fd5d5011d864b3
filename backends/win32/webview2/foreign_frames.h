// Frames of other sites get no voice of the window (see foreign_frame_script): the runtime runs
// the core's script first in every document of the view, frames included, so that the
// runtime's own dialogs, fullscreen and print never serve a frame of another site.
#pragma once

#include "webview2/interfaces.h"

namespace veltrano::win32::webview2 {

// Before the first navigation.
HRESULT silence_foreign_frames(ICoreWebView2* web_view);

}  // namespace veltrano::win32::webview2
