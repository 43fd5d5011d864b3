// The answers to the web view's requests for the built-in asset origin.
#pragma once

#include <wrl/client.h>

#include "webview2/interfaces.h"

namespace veltrano::win32::webview2 {

// An empty 500 response; null when the runtime cannot make one.
Microsoft::WRL::ComPtr<ICoreWebView2WebResourceResponse> error_response(
    ICoreWebView2Environment* environment);

// Answers one request of the asset origin, on every failure with an error: a request left
// without a response would go out to the network, where the origin's host means whatever a
// resolver makes of it. `fallback`, made at start-up, answers when not even an error response
// can be made.
HRESULT serve_asset(ICoreWebView2Environment* environment,
                    ICoreWebView2WebResourceResponse* fallback,
                    ICoreWebView2WebResourceRequestedEventArgs* args);

}  // namespace veltrano::win32::webview2
