// The main window's WebView2 web view: created inside a host window with the window's
// settings, raising the core's handlers for its events (events.h) and serving the built-in asset
// origin itself. Lives on the window thread.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <wrl/client.h>

#include "platform/platform.h"
#include "webview2/events.h"
#include "webview2/interfaces.h"
#include "webview2/stand_in_window.h"

namespace veltrano::win32::webview2 {

class WebView {
 public:
  // Creation is asynchronous in WebView2; this pumps the thread's messages until the runtime
  // has answered, so that the caller gets a web view or the reason there is none. `window` is
  // the window passed to the page-load handler; it outlives the web view.
  static Result<std::unique_ptr<WebView>> create(HWND host, const WindowSettings& settings,
                                                 WebViewHandlers handlers, HostEvents host_events,
                                                 Window& window);
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  void set_bounds(const RECT& bounds);
  void set_visible(bool visible);  // off while the window is minimised: nothing is rendered
  bool navigate(std::string_view url);
  bool reload();
  bool ask_page_to_close();  // the answer comes to the handlers
  bool stop();
  bool execute_script(std::string_view script);  // the result is not waited for
  std::optional<std::string> source() const;
  double zoom_factor() const;  // 1.0 when the runtime does not tell
  void focus();                // into the page, where it was last
  void parent_window_moved();  // for the page's drop-down lists and the accessibility tree

 private:
  WebView(Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment,
          Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller,
          Microsoft::WRL::ComPtr<ICoreWebView2_10> web_view);
  Result<void> configure(const WindowSettings& settings, WebViewHandlers handlers, HostEvents host,
                         Window& window);

  Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
  Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller_;
  Microsoft::WRL::ComPtr<ICoreWebView2_10> web_view_;
  std::shared_ptr<StandInWindow> stand_in_;  // for the page's empty pop-up
};

}  // namespace veltrano::win32::webview2
