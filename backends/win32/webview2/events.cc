#include "webview2/events.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <wrl/client.h>

#include "system_error.h"
#include "utf.h"
#include "veltrano/config/app_settings.h"
#include "webview2/asset_responses.h"
#include "webview2/callback.h"
#include "webview2/com_string.h"
#include "webview2/download_interruption.h"
#include "webview2/permission_requests.h"
#include "webview2/user_gesture.h"

namespace veltrano::win32::webview2 {
namespace {

using Microsoft::WRL::ComPtr;

// A download the engine holds until the core has answered where it goes.
struct PendingDownload {
  ComPtr<ICoreWebView2DownloadStartingEventArgs> args;
  ComPtr<ICoreWebView2DownloadOperation> operation;
  ComPtr<ICoreWebView2Deferral> deferral;
};

struct AwaitedNavigation {
  std::uint64_t id = 0;
  std::string url;  // where it goes, after its redirects
};

// Shared by the handlers; they run on the window thread only.
struct EventState {
  WebViewHandlers handlers;
  HostEvents host;
  // The top-level navigation that the core allowed last and that has not ended yet: the only one
  // whose end is reported (the runtime completes cancelled and replaced navigations too).
  std::optional<AwaitedNavigation> awaited;
  // By number, so that the core's worker holds none of the engine's objects: they are released
  // here, on the window thread, with the answer or with the web view.
  std::map<std::uint64_t, PendingDownload> pending_downloads;
  std::uint64_t downloads_asked = 0;
  std::weak_ptr<StandInWindow> stand_in;  // the web view's own
};
using State = std::shared_ptr<EventState>;

template <typename Args>
std::optional<std::string> uri_of(Args* args) {
  LPWSTR uri = nullptr;
  return take_string(args->get_Uri(&uri), uri);
}

WebProcessFailure process_failure(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  switch (kind) {
    case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
      return WebProcessFailure::EngineEnded;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
      return WebProcessFailure::PageContentEnded;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
      return WebProcessFailure::Unresponsive;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED:
      return WebProcessFailure::FrameContentEnded;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED:
      break;
  }
  return WebProcessFailure::HelperEnded;  // GPU, utility, sandbox helper, plug-in, unknown
}

HRESULT on_navigation_starting(const State& state, ICoreWebView2NavigationStartingEventArgs* args) {
  const std::optional<std::string> url = uri_of(args);
  UINT64 id = 0;
  if (!url || FAILED(args->get_NavigationId(&id))) return S_OK;
  if (state->handlers.navigation &&
      !state->handlers.navigation({.url = *url, .gesture = gesture_of(args)})) {
    // A refused redirect ends the navigation it belongs to: it is no longer awaited.
    if (state->awaited && state->awaited->id == id) state->awaited.reset();
    return args->put_Cancel(TRUE);
  }
  state->awaited = AwaitedNavigation{.id = id, .url = *url};
  return S_OK;
}

// The address of the document that asked for the window; empty where the runtime does not tell.
std::string opener_of(ICoreWebView2NewWindowRequestedEventArgs* args) {
  ComPtr<ICoreWebView2NewWindowRequestedEventArgs3> with_frame;
  ComPtr<ICoreWebView2FrameInfo> frame;
  if (FAILED(args->QueryInterface(ICoreWebView2NewWindowRequestedEventArgs3::iid,
                                  reinterpret_cast<void**>(with_frame.GetAddressOf()))) ||
      FAILED(with_frame->get_OriginalSourceFrameInfo(frame.GetAddressOf())) || !frame) {
    return {};
  }
  LPWSTR source = nullptr;
  return take_string(frame->get_Source(&source), source).value_or("");
}

HRESULT on_new_window(const State& state, ICoreWebView2NewWindowRequestedEventArgs* args) {
  const std::optional<std::string> url = uri_of(args);
  const std::string opener = opener_of(args);
  const NewWindowResponse response =
      url && state->handlers.new_window
          ? state->handlers.new_window(
                {.url = *url, .initiator_url = opener, .gesture = gesture_of(args)})
          : NewWindowResponse::Deny;
  // Only Allow leaves the request to the engine, which then opens its own window.
  switch (response) {
    case NewWindowResponse::Allow:
      return S_OK;
    case NewWindowResponse::Create:
      if (const std::shared_ptr<StandInWindow> stand_in = state->stand_in.lock()) {
        return stand_in->open(args, opener);
      }
      break;
    case NewWindowResponse::Deny:
      break;
  }
  return args->put_Handled(TRUE);
}

HRESULT on_content_loading(const State& state, Window& window, ICoreWebView2* sender) {
  if (const std::optional<std::string> url = current_source(sender);
      url && state->handlers.page_load) {
    state->handlers.page_load(window, *url, PageLoadEvent::Started);
  }
  return S_OK;
}

// Only the awaited navigation's end is reported. A cancelled one (the client's refusal, a newer
// navigation, a download, the page's window.stop()) ends without a report: whatever replaced it
// reports for itself, and otherwise the core's time limit decides.
HRESULT on_navigation_completed(const State& state, Window& window, ICoreWebView2* sender,
                                ICoreWebView2NavigationCompletedEventArgs* args) {
  UINT64 id = 0;
  BOOL success = FALSE;
  COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
  if (FAILED(args->get_NavigationId(&id)) || !state->awaited || state->awaited->id != id) {
    return S_OK;
  }
  const AwaitedNavigation ended = *std::exchange(state->awaited, std::nullopt);
  if (FAILED(args->get_IsSuccess(&success)) || FAILED(args->get_WebErrorStatus(&status)) ||
      !state->handlers.page_load) {
    return S_OK;
  }
  if (success) {
    if (const std::optional<std::string> url = current_source(sender)) {
      state->handlers.page_load(window, *url, PageLoadEvent::Finished);
    }
  } else if (status != COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED) {
    // The failed address, not the web view's: without an error page of the runtime's it still
    // shows the document before.
    state->handlers.page_load(window, ended.url, PageLoadEvent::Failed);
  }
  return S_OK;
}

using DownloadFinished = std::function<void(const std::filesystem::path&, bool)>;

void finish_download(const DownloadFinished& finished, const std::filesystem::path& destination,
                     bool done) {
  if (finished) finished(destination, done);
}

// A download with its destination, from the engine's start of it to its end, reported once.
struct DownloadWatch {
  DownloadFinished finished;
  std::filesystem::path destination;
  bool ended = false;
  int resumes_asked = 0;
};

void watch_download(DownloadWatch& watch, ICoreWebView2DownloadOperation* operation) {
  COREWEBVIEW2_DOWNLOAD_STATE now = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
  if (watch.ended || FAILED(operation->get_State(&now)) ||
      now == COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) {
    return;
  }
  if (now == COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED) {
    watch.ended = true;
    return finish_download(watch.finished, watch.destination, true);
  }
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE;
  BOOL can_resume = FALSE;
  if (FAILED(operation->get_InterruptReason(&reason))) reason = {};
  if (FAILED(operation->get_CanResume(&can_resume))) can_resume = FALSE;
  switch (after_interruption(reason, can_resume != FALSE, watch.resumes_asked)) {
    case AfterInterruption::Wait:
      return;
    case AfterInterruption::Resume:
      ++watch.resumes_asked;
      if (SUCCEEDED(operation->Resume())) return;
      break;
    case AfterInterruption::GiveUp:
      break;
  }
  // Given up: cancelled, so that the runtime neither goes on later nor keeps its part.
  watch.ended = true;
  operation->Cancel();
  finish_download(watch.finished, watch.destination, false);
}

// The core's answer, on the window thread: the engine saves to `destination` or cancels, and then
// goes on with the download.
void give_destination(const State& state, std::uint64_t number,
                      const std::optional<std::filesystem::path>& destination) {
  const auto found = state->pending_downloads.find(number);
  if (found == state->pending_downloads.end()) return;
  const PendingDownload pending = std::move(found->second);
  state->pending_downloads.erase(found);
  if (!destination) {
    pending.args->put_Cancel(TRUE);
    pending.deferral->Complete();
    return;
  }
  // The engine holds this handler as long as the download: it holds the report of its end, not
  // the web view's state, which must go with the web view (a later answer then tells so).
  auto watch = std::make_shared<DownloadWatch>(
      DownloadWatch{.finished = state->handlers.download_finished, .destination = *destination});
  EventRegistrationToken token{};
  HRESULT result = pending.operation->add_StateChanged(
      make_callback<ICoreWebView2StateChangedEventHandler>(
          [watch](ICoreWebView2DownloadOperation* sender, IUnknown*) -> HRESULT {
            watch_download(*watch, sender);
            return S_OK;
          })
          .Get(),
      &token);
  if (SUCCEEDED(result)) result = pending.args->put_ResultFilePath(destination->c_str());
  if (FAILED(result)) {
    pending.args->put_Cancel(TRUE);
    finish_download(state->handlers.download_finished, *destination, false);
  }
  pending.deferral->Complete();
}

// The engine tells neither which document started a download nor whether the user clicked; the
// core decides from the page shown and the address.
HRESULT on_download_starting(const State& state, Window& window,
                             ICoreWebView2DownloadStartingEventArgs* args) {
  args->put_Handled(TRUE);  // the engine's own download bubble stays hidden: the core tells
  ComPtr<ICoreWebView2DownloadOperation> operation;
  if (FAILED(args->get_DownloadOperation(&operation)) || !operation) return args->put_Cancel(TRUE);
  const std::optional<std::string> url = uri_of(operation.Get());
  LPWSTR chosen = nullptr;
  const std::optional<std::string> engine_path =
      take_string(args->get_ResultFilePath(&chosen), chosen);
  // The engine's own choice is its download folder and the name the server suggested.
  const std::string suggested_name =
      engine_path ? to_utf8(std::filesystem::path(to_utf16(*engine_path)).filename().native()) : "";
  // The navigation that turned into this download ends without its document.
  const bool replaces_navigation =
      url && !url->empty() && state->awaited && *url == state->awaited->url;
  if (replaces_navigation) state->awaited.reset();
  const DownloadRequest request{
      .url = url.value_or(""),
      .suggested_name = suggested_name,
      .replaces_navigation = replaces_navigation,
  };
  // The core answers from a worker; the engine holds the download meanwhile, not the loop.
  ComPtr<ICoreWebView2Deferral> deferral;
  if (!state->handlers.download || !state->host.run_later || FAILED(args->GetDeferral(&deferral)) ||
      !deferral) {
    return args->put_Cancel(TRUE);
  }
  const std::uint64_t number = state->downloads_asked++;
  state->pending_downloads.emplace(number, PendingDownload{.args = args,
                                                           .operation = std::move(operation),
                                                           .deferral = std::move(deferral)});
  state->handlers.download(
      window, request,
      [weak = std::weak_ptr<EventState>(state), number, run_later = state->host.run_later,
       finished =
           state->handlers.download_finished](std::optional<std::filesystem::path> destination) {
        run_later([weak, number, finished, destination = std::move(destination)] {
          if (const State alive = weak.lock()) return give_destination(alive, number, destination);
          // The web view went meanwhile (closed, or replaced after its engine ended), and the
          // download with it.
          if (destination) finish_download(finished, *destination, false);
        });
      });
  return S_OK;
}

HRESULT on_process_failed(const State& state, Window& window,
                          ICoreWebView2ProcessFailedEventArgs* args) {
  COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
  if (FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
  const WebProcessFailure failure = process_failure(kind);
  // The ended engine takes the view with it: the window reports the failure once a new view is
  // there to load what the core decides.
  if (failure == WebProcessFailure::EngineEnded && state->host.engine_ended) {
    state->host.engine_ended();
  } else if (state->handlers.process_failed) {
    state->handlers.process_failed(window, failure);
  }
  return S_OK;
}

// Which document asked is not reported: the core decides from the address.
HRESULT on_authentication(const State& state, Window& window,
                          ICoreWebView2BasicAuthenticationRequestedEventArgs* args) {
  const std::optional<std::string> url = uri_of(args);
  const bool prompt = url && state->handlers.authentication &&
                      state->handlers.authentication(window, *url, RequestFrame::Unknown);
  return prompt ? S_OK : args->put_Cancel(TRUE);
}

UINT key_message(COREWEBVIEW2_KEY_EVENT_KIND kind) {
  switch (kind) {
    case COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN:
      return WM_KEYDOWN;
    case COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP:
      return WM_KEYUP;
    case COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN:
      return WM_SYSKEYDOWN;
    case COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP:
      return WM_SYSKEYUP;
  }
  return WM_NULL;
}

HRESULT on_key(const State& state, ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
  COREWEBVIEW2_KEY_EVENT_KIND kind{};
  UINT key = 0;
  INT lparam = 0;
  if (FAILED(args->get_KeyEventKind(&kind)) || FAILED(args->get_VirtualKey(&key)) ||
      FAILED(args->get_KeyEventLParam(&lparam))) {
    return S_OK;
  }
  if (state->host.accelerator && state->host.accelerator(key_message(kind), key, lparam)) {
    return args->put_Handled(TRUE);
  }
  return S_OK;
}

// add(handler object, token) for an event, given the handler's interface and body.
template <typename Interface, typename Add, typename Body>
HRESULT subscribe(Add add, Body body) {
  EventRegistrationToken token{};
  return add(make_callback<Interface>(std::move(body)).Get(), &token);
}

}  // namespace

Result<void> attach_events(ICoreWebView2Environment* environment,
                           ICoreWebView2Controller* controller, ICoreWebView2_10* web_view,
                           WebViewHandlers handlers, HostEvents host,
                           std::weak_ptr<StandInWindow> stand_in, Window& window) {
  const auto state = std::make_shared<EventState>(EventState{.handlers = std::move(handlers),
                                                             .host = std::move(host),
                                                             .awaited = {},
                                                             .pending_downloads = {},
                                                             .downloads_asked = 0,
                                                             .stand_in = std::move(stand_in)});
  ComPtr<ICoreWebView2Environment> kept_environment = environment;
  ComPtr<ICoreWebView2WebResourceResponse> fallback = error_response(environment);
  if (!fallback) return Error{"cannot make the asset origin's error response"};
  const std::wstring asset_filter = to_utf16(std::string(config::kAssetOrigin) + "/*");

  const auto on = [web_view](auto member) {
    return [web_view, member](auto* handler, EventRegistrationToken* token) {
      return (web_view->*member)(handler, token);
    };
  };
  const HRESULT results[] = {
      subscribe<ICoreWebView2NavigationStartingEventHandler>(
          on(&ICoreWebView2::add_NavigationStarting),
          [state](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            return on_navigation_starting(state, args);
          }),
      subscribe<ICoreWebView2NewWindowRequestedEventHandler>(
          on(&ICoreWebView2::add_NewWindowRequested),
          [state](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
            return on_new_window(state, args);
          }),
      subscribe<ICoreWebView2ContentLoadingEventHandler>(
          on(&ICoreWebView2::add_ContentLoading),
          [state, &window](ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs*) {
            return on_content_loading(state, window, sender);
          }),
      subscribe<ICoreWebView2NavigationCompletedEventHandler>(
          on(&ICoreWebView2::add_NavigationCompleted),
          [state, &window](ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs* args) {
            return on_navigation_completed(state, window, sender, args);
          }),
      subscribe<ICoreWebView2DownloadStartingEventHandler>(
          on(&ICoreWebView2_4::add_DownloadStarting),
          [state, &window](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
            return on_download_starting(state, window, args);
          }),
      subscribe<ICoreWebView2ProcessFailedEventHandler>(
          on(&ICoreWebView2::add_ProcessFailed),
          [state, &window](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
            return on_process_failed(state, window, args);
          }),
      subscribe<ICoreWebView2BasicAuthenticationRequestedEventHandler>(
          on(&ICoreWebView2_10::add_BasicAuthenticationRequested),
          [state, &window](ICoreWebView2*,
                           ICoreWebView2BasicAuthenticationRequestedEventArgs* args) {
            return on_authentication(state, window, args);
          }),
      subscribe<ICoreWebView2AcceleratorKeyPressedEventHandler>(
          [controller](auto* handler, EventRegistrationToken* token) {
            return controller->add_AcceleratorKeyPressed(handler, token);
          },
          [state](ICoreWebView2Controller*, ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
            return on_key(state, args);
          }),
      watch_permission_requests(web_view, state->handlers.permission, state->host.run_later,
                                window),
      subscribe<ICoreWebView2ZoomFactorChangedEventHandler>(
          [controller](auto* handler, EventRegistrationToken* token) {
            return controller->add_ZoomFactorChanged(handler, token);
          },
          [state](ICoreWebView2Controller*, IUnknown*) {
            if (state->host.zoom_changed) state->host.zoom_changed();
            return S_OK;
          }),
      web_view->AddWebResourceRequestedFilter(asset_filter.c_str(),
                                              COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL),
      subscribe<ICoreWebView2WebResourceRequestedEventHandler>(
          on(&ICoreWebView2::add_WebResourceRequested),
          [kept_environment, fallback](ICoreWebView2*,
                                       ICoreWebView2WebResourceRequestedEventArgs* args) {
            return serve_asset(kept_environment.Get(), fallback.Get(), args);
          }),
  };
  for (const HRESULT result : results) {
    if (FAILED(result)) {
      return Error{"cannot attach the web view's event handlers: " + describe_hresult(result)};
    }
  }
  return {};
}

}  // namespace veltrano::win32::webview2
