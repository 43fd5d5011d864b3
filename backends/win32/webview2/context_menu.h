// The runtime's own context menu, less what the client does not let a page's content do.
#pragma once

#include "webview2/interfaces.h"

namespace veltrano::win32::webview2 {

// Removes the items that would save another site's file (a link's, an image's, a video's or an
// audio's): the runtime fetches it from there at once, before any download rule is asked.
HRESULT trim_context_menus(ICoreWebView2_11* web_view);

}  // namespace veltrano::win32::webview2
