#include "webview2/web_view.h"

#include <objbase.h>

#include <chrono>
#include <string>
#include <utility>

#include "system_error.h"
#include "utf.h"
#include "webview2/callback.h"
#include "webview2/com_string.h"
#include "webview2/context_menu.h"
#include "webview2/document_scripts.h"
#include "webview2/hardening.h"
#include "webview2/leaving.h"
#include "webview2/loader.h"

namespace veltrano::win32::webview2 {
namespace {

using Microsoft::WRL::ComPtr;

// One budget for both stages together: an environment that takes 50 s leaves the controller 10 s.
constexpr std::chrono::seconds kCreationDeadline{60};

// What the runtime answered to the asynchronous creation, shared with its completion handlers,
// which may run after the wait gave up.
struct Creation {
  bool done = false;
  HRESULT result = E_FAIL;
  const char* step = "create the WebView2 environment";
  ComPtr<ICoreWebView2Environment> environment;
  ComPtr<ICoreWebView2Controller> controller;
};

// Pumps the thread's messages until the runtime has answered the creation, for at most
// `deadline`: a runtime that never answers must not leave an invisible process behind.
Result<void> wait_for(const Creation& creation, std::chrono::milliseconds deadline) {
  const auto give_up = std::chrono::steady_clock::now() + deadline;
  while (!creation.done) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return Error{std::string("cannot ") + creation.step + ": the runtime did not answer within " +
                   std::to_string(std::chrono::ceil<std::chrono::seconds>(deadline).count()) +
                   " s"};
    }
    const DWORD woken = MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left.count()),
                                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_FAILED) {
      return Error{"the message loop failed: " + describe_error(GetLastError())};
    }
    MSG message;
    while (!creation.done && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));  // for the outer loop
        return Error{"the application ended while the web view was being created"};
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return {};
}

}  // namespace

Result<std::unique_ptr<WebView>> WebView::create(HWND host, const WindowSettings& settings,
                                                 WebViewHandlers handlers, HostEvents host_events,
                                                 Window& window) {
  // Located for every web view: a runtime update while the client runs removes the version that
  // an earlier web view ran, and a new environment from it would fail.
  const auto factory = load_environment_factory();
  if (!factory) return factory.error();

  auto creation = std::make_shared<Creation>();
  auto on_environment = make_callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [creation, host](HRESULT result, ICoreWebView2Environment* environment) -> HRESULT {
        if (FAILED(result) || !environment) {
          creation->result = FAILED(result) ? result : E_POINTER;
          creation->done = true;
          return S_OK;
        }
        creation->environment = environment;
        creation->step = "create the WebView2 controller";
        auto on_controller =
            make_callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
                [creation](HRESULT outcome, ICoreWebView2Controller* controller) -> HRESULT {
                  creation->result = FAILED(outcome) ? outcome : controller ? S_OK : E_POINTER;
                  creation->controller = controller;
                  creation->done = true;
                  return S_OK;
                });
        const HRESULT started =
            environment->CreateCoreWebView2Controller(host, on_controller.Get());
        if (FAILED(started)) {
          creation->result = started;
          creation->done = true;
        }
        return S_OK;
      });
  const std::wstring data_folder = settings.data_folder.native();
  const HRESULT started = factory->create(data_folder.c_str(), on_environment.Get());
  if (FAILED(started)) {
    return Error{"cannot start the WebView2 runtime: " + describe_hresult(started)};
  }
  if (Result<void> created = wait_for(*creation, kCreationDeadline); !created)
    return created.error();
  if (FAILED(creation->result)) {
    return Error{std::string("cannot ") + creation->step + ": " +
                 describe_hresult(creation->result)};
  }

  ComPtr<ICoreWebView2> first;
  const HRESULT got_core = creation->controller->get_CoreWebView2(&first);
  if (FAILED(got_core) || !first) {
    creation->controller->Close();
    return Error{"the WebView2 controller has no web view: " + describe_hresult(got_core)};
  }
  // Downloads and login requests are decided by the client only from this interface on (runtime
  // 101); an older runtime would save and prompt for anyone.
  ComPtr<ICoreWebView2_10> core = query<ICoreWebView2_10>(first.Get());
  if (!core) {
    creation->controller->Close();
    return Error{"the WebView2 runtime is too old: its web view lacks ICoreWebView2_10"};
  }
  std::unique_ptr<WebView> web_view(
      new WebView(std::move(creation->environment), std::move(creation->controller), core));
  if (Result<void> configured =
          web_view->configure(settings, std::move(handlers), std::move(host_events), window);
      !configured) {
    return configured.error();
  }
  return web_view;
}

WebView::WebView(ComPtr<ICoreWebView2Environment> environment,
                 ComPtr<ICoreWebView2Controller> controller, ComPtr<ICoreWebView2_10> web_view)
    : environment_(std::move(environment)),
      controller_(std::move(controller)),
      web_view_(std::move(web_view)) {}

WebView::~WebView() {
  stand_in_.reset();  // it belongs to this view's page
  controller_->Close();
}

Result<void> WebView::configure(const WindowSettings& settings, WebViewHandlers handlers,
                                HostEvents host_events, Window& window) {
  // Every setting is written, defaults included, so that the web view behaves the same on
  // every runtime version.
  ComPtr<ICoreWebView2Settings> options;
  if (FAILED(web_view_->get_Settings(&options)) || !options) {
    return Error{"cannot read the web view's settings"};
  }
  // With the developer tools anyone at the keyboard reads and changes the service's pages and
  // storage: a runtime that does not take the setting is not used. The setting is read back.
  BOOL developer_tools = !settings.developer_tools;
  if (FAILED(options->put_AreDevToolsEnabled(settings.developer_tools)) ||
      FAILED(options->get_AreDevToolsEnabled(&developer_tools)) ||
      (developer_tools != FALSE) != settings.developer_tools) {
    return Error{std::string("cannot switch the web view's developer tools ") +
                 (settings.developer_tools ? "on" : "off")};
  }
  if (Result<void> hardened = harden(web_view_.Get(), options.Get()); !hardened) return hardened;
  if (FAILED(add_document_scripts(web_view_.Get()))) {
    return Error{"cannot add the web view's scripts for every document"};
  }
  const ComPtr<ICoreWebView2_11> menus = query<ICoreWebView2_11>(web_view_.Get());
  if (!menus || FAILED(trim_context_menus(menus.Get()))) {
    return Error{"cannot attach the web view's context menu handler"};
  }
  options->put_IsZoomControlEnabled(settings.zoom_keys);
  controller_->put_ZoomFactor(settings.zoom);
  options->put_AreDefaultScriptDialogsEnabled(TRUE);
  if (auto pinch = query<ICoreWebView2Settings5>(options.Get())) {
    pinch->put_IsPinchZoomEnabled(settings.zoom_keys);
  }
  if (auto drops = query<ICoreWebView2Controller4>(controller_.Get())) {
    drops->put_AllowExternalDrop(!settings.file_drop_handling);
  }

  if (Result<void> leaving = attach_leaving(web_view_.Get(), handlers, window); !leaving) {
    return leaving;
  }
  stand_in_ = std::make_shared<StandInWindow>(
      environment_, [new_window = handlers.new_window](const NavigationRequest& request) {
        if (new_window) new_window(request);
      });
  if (Result<void> attached =
          attach_events(environment_.Get(), controller_.Get(), web_view_.Get(), std::move(handlers),
                        std::move(host_events), stand_in_, window);
      !attached) {
    return attached;
  }
  // A view that replaces one whose engine ended loads what the core then asks for.
  if (!settings.first_page.empty() && !navigate(settings.first_page)) {
    return Error{"cannot load the first page " + settings.first_page};
  }
  return {};
}

void WebView::set_visible(bool visible) { controller_->put_IsVisible(visible ? TRUE : FALSE); }

void WebView::set_bounds(const RECT& bounds) { controller_->put_Bounds(bounds); }

// True means that the navigation was accepted, not that the page loaded. The converted string is a
// temporary that lives until the call returns.
bool WebView::navigate(std::string_view url) {
  return SUCCEEDED(web_view_->Navigate(to_utf16(url).c_str()));
}

bool WebView::ask_page_to_close() { return webview2::ask_page_to_close(web_view_.Get()); }

bool WebView::reload() { return SUCCEEDED(web_view_->Reload()); }

bool WebView::stop() { return SUCCEEDED(web_view_->Stop()); }

// True means that the script was handed over; an exception it throws does not show here.
bool WebView::execute_script(std::string_view script) {
  auto ignore_result = make_callback<ICoreWebView2ExecuteScriptCompletedHandler>(
      [](HRESULT, LPCWSTR) -> HRESULT { return S_OK; });
  return SUCCEEDED(web_view_->ExecuteScript(to_utf16(script).c_str(), ignore_result.Get()));
}

std::optional<std::string> WebView::source() const { return current_source(web_view_.Get()); }

double WebView::zoom_factor() const {
  double zoom = 1.0;
  return SUCCEEDED(controller_->get_ZoomFactor(&zoom)) && zoom > 0 ? zoom : 1.0;
}

void WebView::focus() { controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC); }

void WebView::parent_window_moved() { controller_->NotifyParentWindowPositionChanged(); }

}  // namespace veltrano::win32::webview2
