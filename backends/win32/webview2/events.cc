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

namespace veltrano::win32::webview2 {
namespace {

using Microsoft::WRL::ComPtr;

// A download the engine holds until the core has answered where it goes.
struct PendingDownload {
  ComPtr<ICoreWebView2DownloadStartingEventArgs> args;
  ComPtr<ICoreWebView2DownloadOperation> operation;
  ComPtr<ICoreWebView2Deferral> deferral;
};

// Shared by the handlers; they run on the window thread only.
struct EventState {
  WebViewHandlers handlers;
  HostEvents host;
  // The top-level address being loaded, from its navigation's start to its completion.
  std::string navigation_in_progress;
  // By number, so that the core's worker holds none of the engine's objects: they are released
  // here, on the window thread, with the answer or with the web view.
  std::map<std::uint64_t, PendingDownload> pending_downloads;
  std::uint64_t downloads_asked = 0;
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
  }
  return WebProcessFailure::HelperEnded;  // GPU, utility, sandbox helper, plug-in, unknown
}

HRESULT on_navigation_starting(const State& state, ICoreWebView2NavigationStartingEventArgs* args) {
  const std::optional<std::string> url = uri_of(args);
  if (!url) return S_OK;
  if (state->handlers.navigation && !state->handlers.navigation(*url)) {
    return args->put_Cancel(TRUE);
  }
  state->navigation_in_progress = *url;
  return S_OK;
}

HRESULT on_new_window(const State& state, ICoreWebView2NewWindowRequestedEventArgs* args) {
  const std::optional<std::string> url = uri_of(args);
  const NewWindowResponse response = url && state->handlers.new_window
                                         ? state->handlers.new_window(*url)
                                         : NewWindowResponse::Deny;
  // Only Allow leaves the request to the engine, which then opens its own window.
  return response == NewWindowResponse::Allow ? S_OK : args->put_Handled(TRUE);
}

HRESULT on_page_load(const State& state, Window& window, ICoreWebView2* sender,
                     PageLoadEvent event) {
  if (event == PageLoadEvent::Finished) state->navigation_in_progress.clear();
  if (const std::optional<std::string> url = current_source(sender);
      url && state->handlers.page_load) {
    state->handlers.page_load(window, *url, event);
  }
  return S_OK;
}

using DownloadFinished = std::function<void(const std::filesystem::path&, bool)>;

void finish_download(const DownloadFinished& finished, const std::filesystem::path& destination,
                     bool done) {
  if (finished) finished(destination, done);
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
  auto ended = std::make_shared<bool>(false);
  EventRegistrationToken token{};
  HRESULT result = pending.operation->add_StateChanged(
      make_callback<ICoreWebView2StateChangedEventHandler>(
          [finished = state->handlers.download_finished, destination = *destination, ended](
              ICoreWebView2DownloadOperation* sender, IUnknown*) -> HRESULT {
            COREWEBVIEW2_DOWNLOAD_STATE now = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
            if (*ended || FAILED(sender->get_State(&now)) ||
                now == COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) {
              return S_OK;
            }
            *ended = true;  // an interrupted download is never resumed: it has failed
            finish_download(finished, destination, now == COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED);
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
  // The navigation that turned into this download will not complete.
  const bool replaces_navigation = url && !url->empty() && *url == state->navigation_in_progress;
  if (replaces_navigation) state->navigation_in_progress.clear();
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
                           WebViewHandlers handlers, HostEvents host, Window& window) {
  const auto state = std::make_shared<EventState>(EventState{.handlers = std::move(handlers),
                                                             .host = std::move(host),
                                                             .navigation_in_progress = {},
                                                             .pending_downloads = {},
                                                             .downloads_asked = 0});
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
            return on_page_load(state, window, sender, PageLoadEvent::Started);
          }),
      subscribe<ICoreWebView2NavigationCompletedEventHandler>(
          on(&ICoreWebView2::add_NavigationCompleted),
          [state, &window](ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs*) {
            return on_page_load(state, window, sender, PageLoadEvent::Finished);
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
