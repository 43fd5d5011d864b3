#include "webview2/stand_in_window.h"

#include <chrono>
#include <optional>
#include <utility>

#include "navigation/page_request.h"
#include "webview2/callback.h"
#include "webview2/com_string.h"
#include "webview2/document_scripts.h"
#include "webview2/hardening.h"
#include "webview2/user_gesture.h"
#include "window_class.h"

namespace veltrano::win32::webview2 {

using Microsoft::WRL::ComPtr;

namespace {

constexpr wchar_t kClassName[] = L"VeltranoStandIn";
constexpr UINT kCloseMessage = WM_APP + 1;  // wparam: the stand-in's generation
constexpr UINT_PTR kLifetimeTimer = 1;

// Off, and read back as off: the page has no developer tools, and no dialog, prompt or
// download of the runtime's own comes from a view that nobody sees.
HRESULT switch_off_own_ui(ICoreWebView2_10* web_view) {
  ComPtr<ICoreWebView2Settings> options;
  BOOL developer_tools = TRUE;
  if (FAILED(web_view->get_Settings(&options)) || !options ||
      FAILED(options->put_AreDevToolsEnabled(FALSE)) ||
      FAILED(options->get_AreDevToolsEnabled(&developer_tools)) || developer_tools != FALSE ||
      FAILED(options->put_AreDefaultScriptDialogsEnabled(FALSE)) ||
      !harden(web_view, options.Get())) {
    return E_FAIL;
  }
  return add_document_scripts(web_view);
}

// What a document of the stand-in may ask for on its own (written into it by the opener, say):
// refused, without any dialog, and nothing kept in the profile.
HRESULT refuse_requests(ICoreWebView2_10* web_view) {
  EventRegistrationToken token{};
  const HRESULT results[] = {
      web_view->add_NewWindowRequested(
          make_callback<ICoreWebView2NewWindowRequestedEventHandler>(
              [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                return args->put_Handled(TRUE);
              })
              .Get(),
          &token),
      web_view->add_DownloadStarting(
          make_callback<ICoreWebView2DownloadStartingEventHandler>(
              [](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
                args->put_Handled(TRUE);
                return args->put_Cancel(TRUE);
              })
              .Get(),
          &token),
      web_view->add_PermissionRequested(
          make_callback<ICoreWebView2PermissionRequestedEventHandler>(
              [](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
                if (const auto once = query<ICoreWebView2PermissionRequestedEventArgs3>(args)) {
                  once->put_SavesInProfile(FALSE);
                }
                return args->put_State(COREWEBVIEW2_PERMISSION_STATE_DENY);
              })
              .Get(),
          &token),
      web_view->add_BasicAuthenticationRequested(
          make_callback<ICoreWebView2BasicAuthenticationRequestedEventHandler>(
              [](ICoreWebView2*, ICoreWebView2BasicAuthenticationRequestedEventArgs* args) {
                return args->put_Cancel(TRUE);
              })
              .Get(),
          &token),
  };
  for (const HRESULT result : results) {
    if (FAILED(result)) return result;
  }
  return S_OK;
}

}  // namespace

// A request whose deferral holds the opener's script until the stand-in is set, or refused.
struct StandInWindow::Pending {
  ComPtr<ICoreWebView2NewWindowRequestedEventArgs> args;
  ComPtr<ICoreWebView2Deferral> deferral;
  bool answered = false;

  // Once: window.open() gets the window set, or null.
  HRESULT answer(bool refused) {
    if (std::exchange(answered, true)) return S_OK;
    if (refused) args->put_Handled(TRUE);
    return deferral->Complete();
  }
};

StandInWindow::StandInWindow(ComPtr<ICoreWebView2Environment> environment, Report report)
    : environment_(std::move(environment)), report_(std::move(report)) {}

StandInWindow::~StandInWindow() {
  close();
  if (host_) DestroyWindow(host_);
}

bool StandInWindow::make_host_window() {
  if (host_) return true;
  register_hidden_window_class(kClassName, window_proc);  // else the window fails below
  // Never shown: without WS_VISIBLE, and nothing here ever calls ShowWindow on it.
  host_ = CreateWindowExW(0, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                          GetModuleHandleW(nullptr), this);
  return host_ != nullptr;
}

HRESULT StandInWindow::open(ICoreWebView2NewWindowRequestedEventArgs* args, std::string opener) {
  if (open_ || !make_host_window()) return args->put_Handled(TRUE);
  auto pending = std::make_shared<Pending>(Pending{.args = args, .deferral = {}});
  if (FAILED(args->GetDeferral(&pending->deferral)) || !pending->deferral) {
    return args->put_Handled(TRUE);
  }
  open_ = true;
  reported_ = false;
  opener_ = std::move(opener);
  pending_ = pending;
  // From the request on: a runtime slow to make the view does not keep the place taken.
  SetTimer(host_, kLifetimeTimer,
           static_cast<UINT>(std::chrono::milliseconds(kStandInLifetime).count()), nullptr);
  const HRESULT started = environment_->CreateCoreWebView2Controller(
      host_,
      make_callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
          [weak = weak_from_this(), pending](HRESULT result, ICoreWebView2Controller* controller) {
            const std::shared_ptr<StandInWindow> self = weak.lock();
            if (self && self->pending_ == pending) {
              self->created(result, controller);
            } else if (controller) {  // closed meanwhile: the page got no window
              controller->Close();
            }
            return S_OK;
          })
          .Get());
  if (FAILED(started)) close();
  return S_OK;
}

void StandInWindow::created(HRESULT result, ICoreWebView2Controller* controller) {
  ComPtr<ICoreWebView2> core;
  ComPtr<ICoreWebView2_10> web_view;
  if (SUCCEEDED(result) && controller) {
    controller_ = controller;
    if (SUCCEEDED(controller->get_CoreWebView2(&core))) {
      web_view = query<ICoreWebView2_10>(core.Get());
    }
  }
  // Everything is in place before the runtime hands the view to the page, which may address
  // it at once; the view has not navigated yet.
  if (!web_view || FAILED(set_up(controller, web_view.Get())) ||
      FAILED(pending_->args->put_NewWindow(web_view.Get()))) {
    return close();
  }
  std::exchange(pending_, nullptr)->answer(/*refused=*/false);
}

HRESULT StandInWindow::set_up(ICoreWebView2Controller* controller, ICoreWebView2_10* web_view) {
  if (FAILED(controller->put_IsVisible(FALSE)) || FAILED(switch_off_own_ui(web_view)) ||
      FAILED(refuse_requests(web_view))) {
    return E_FAIL;
  }
  EventRegistrationToken token{};
  return web_view->add_NavigationStarting(
      make_callback<ICoreWebView2NavigationStartingEventHandler>(
          [weak = weak_from_this(), generation = generation_](
              ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) -> HRESULT {
            const std::shared_ptr<StandInWindow> self = weak.lock();
            if (!self || self->generation_ != generation) return args->put_Cancel(TRUE);
            return self->on_navigation_starting(args);
          })
          .Get(),
      &token);
}

HRESULT StandInWindow::on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args) {
  LPWSTR uri = nullptr;
  const std::optional<std::string> url = take_string(args->get_Uri(&uri), uri);
  // The empty document it starts with.
  if (url && opens_empty_window(*url)) return S_OK;
  const HRESULT cancelled = args->put_Cancel(TRUE);
  if (url && !std::exchange(reported_, true)) {
    // The answer is the core's own doing; the stand-in closes whatever it is.
    if (report_) report_({.url = *url, .initiator_url = opener_, .gesture = gesture_of(args)});
  }
  close_soon();
  return cancelled;
}

void StandInWindow::close_soon() {
  PostMessageW(host_, kCloseMessage, static_cast<WPARAM>(generation_), 0);
}

void StandInWindow::close() {
  if (!open_) return;
  open_ = false;
  ++generation_;
  KillTimer(host_, kLifetimeTimer);
  if (pending_) std::exchange(pending_, nullptr)->answer(/*refused=*/true);
  if (controller_) std::exchange(controller_, nullptr)->Close();
}

LRESULT CALLBACK StandInWindow::window_proc(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* self = reinterpret_cast<StandInWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && message == WM_TIMER && wparam == kLifetimeTimer) {
    self->close();  // never addressed: closed without a word
    return 0;
  }
  if (self && message == kCloseMessage) {
    if (static_cast<std::uint64_t>(wparam) == self->generation_) self->close();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace veltrano::win32::webview2
