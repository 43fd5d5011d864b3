// Leaving the page on WebView2, which has no call that runs the page's beforeunload: the DevTools
// protocol's Page.close does (the runtime's own leave prompt included) and the runtime then raises
// WindowCloseRequested, as for a page that closes itself; the protocol's dialog events tell when
// that prompt opens and how the user answered it.
#pragma once

#include "platform/platform.h"
#include "webview2/interfaces.h"

namespace veltrano::win32::webview2 {

// Reports the prompt and the page's closing to the handlers; an error when the runtime refuses.
Result<void> attach_leaving(ICoreWebView2* web_view, const WebViewHandlers& handlers,
                            Window& window);

// Asks the page whether it may be closed; false when the request could not be made.
bool ask_page_to_close(ICoreWebView2* web_view);

}  // namespace veltrano::win32::webview2
