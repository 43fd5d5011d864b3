// The web view's permission requests, its frames' included, turned into the core's permission
// handler: the runtime shows no prompt of its own and keeps no answer in the profile.
#pragma once

#include <functional>

#include "platform/platform.h"
#include "webview2/interfaces.h"

namespace veltrano::win32::webview2 {

// Attaches the handler. `run_later` queues a task for the window thread, from any thread (false
// once its loop has ended); the core's answer reaches the runtime through it.
HRESULT watch_permission_requests(ICoreWebView2* web_view,
                                  decltype(WebViewHandlers::permission) handler,
                                  std::function<bool(std::function<void()>)> run_later,
                                  Window& window);

}  // namespace veltrano::win32::webview2
