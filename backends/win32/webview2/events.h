// What the Windows backend does on each event of the main web view: every engine event becomes
// the call of the core's handler for it (navigation starting, new-window request, page load,
// download, ended process, login request), the asset origin's requests are answered, and keys
// that the page would get first go to the window when they are its accelerators.
#pragma once

#include <functional>
#include <memory>

#include "platform/platform.h"
#include "webview2/interfaces.h"
#include "webview2/stand_in_window.h"

namespace veltrano::win32::webview2 {

// What the window hosting the web view hears of it.
struct HostEvents {
  // A key event while the page has the focus, as the window message it stands for (WM_KEYDOWN,
  // WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP); true when it was the window's accelerator and its
  // command has been sent, so the page does not get it.
  std::function<bool(UINT message, WPARAM virtual_key, LPARAM lparam)> accelerator;
  // The runtime's browser process has ended: this web view is dead and must be replaced.
  std::function<void()> engine_ended;
  // The page's zoom changed (the zoom keys, the wheel, pinching).
  std::function<void()> zoom_changed;
  // Queues `task` for the window thread, from any thread; false once its loop has ended.
  std::function<bool(std::function<void()> task)> run_later;
};

// Attaches every handler; an error when the runtime refuses one. A request for an empty window
// that the core answers with Create gets `stand_in`.
Result<void> attach_events(ICoreWebView2Environment* environment,
                           ICoreWebView2Controller* controller, ICoreWebView2_10* web_view,
                           WebViewHandlers handlers, HostEvents host,
                           std::weak_ptr<StandInWindow> stand_in, Window& window);

}  // namespace veltrano::win32::webview2
