/*
 * Each permission request is parked in a map under a number of its own, with the deferral that
 * keeps the runtime waiting, and the core's handler is called with what was asked and a callback
 * for the answer. That callback carries just the number and a weak pointer, and queues the rest
 * through `run_later`, where the entry is taken out, its state set and its deferral completed. A
 * request that cannot be read, deferred or passed on is denied at once. The map is owned by the
 * event handler attached to the web view, so answers that come after it has gone find nothing and
 * do nothing.
 */
#include "webview2/permission_requests.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <wrl/client.h>

#include "webview2/callback.h"
#include "webview2/com_string.h"

namespace veltrano::win32::webview2 {
namespace {

using Microsoft::WRL::ComPtr;

PermissionKind kind_of(COREWEBVIEW2_PERMISSION_KIND kind) {
  switch (kind) {
    case COREWEBVIEW2_PERMISSION_KIND_MICROPHONE:
      return PermissionKind::Microphone;
    case COREWEBVIEW2_PERMISSION_KIND_CAMERA:
      return PermissionKind::Camera;
    case COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION:
      return PermissionKind::Geolocation;
    case COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS:
      return PermissionKind::Notifications;
    case COREWEBVIEW2_PERMISSION_KIND_OTHER_SENSORS:
      return PermissionKind::Sensors;
    case COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ:
      return PermissionKind::ClipboardRead;
    case COREWEBVIEW2_PERMISSION_KIND_MULTIPLE_AUTOMATIC_DOWNLOADS:
      return PermissionKind::AutomaticDownloads;
    case COREWEBVIEW2_PERMISSION_KIND_FILE_READ_WRITE:
      return PermissionKind::FileAccess;
    case COREWEBVIEW2_PERMISSION_KIND_LOCAL_FONTS:
      return PermissionKind::LocalFonts;
    case COREWEBVIEW2_PERMISSION_KIND_MIDI_SYSTEM_EXCLUSIVE_MESSAGES:
      return PermissionKind::Midi;
    case COREWEBVIEW2_PERMISSION_KIND_WINDOW_MANAGEMENT:
      return PermissionKind::WindowManagement;
    // Both end at the same Other as a value with no case here, so such a request still reaches the
    // core instead of being dropped.
    case COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION:
    case COREWEBVIEW2_PERMISSION_KIND_AUTOPLAY:
      break;
  }
  return PermissionKind::Other;  // and kinds of later runtimes
}

// A request the runtime holds (through its deferral) until the core has answered.
struct Pending {
  ComPtr<ICoreWebView2PermissionRequestedEventArgs> args;
  // Until Complete is called on it, the runtime waits for the decision beyond the return of the
  // event handler.
  ComPtr<ICoreWebView2Deferral> deferral;
};

// By number, so that the core's worker holds none of the runtime's objects: they are released
// on the window thread, with the answer or with the web view.
struct PendingRequests {
  std::map<std::uint64_t, Pending> waiting;
  std::uint64_t asked = 0;
};

// Records the decision but does not end the wait: where a deferral was taken, the caller completes
// it afterwards, since the runtime acts on the state it finds then.
void settle(ICoreWebView2PermissionRequestedEventArgs* args, bool allowed) {
  args->put_State(allowed ? COREWEBVIEW2_PERMISSION_STATE_ALLOW
                          : COREWEBVIEW2_PERMISSION_STATE_DENY);
}

HRESULT on_permission_requested(const std::shared_ptr<PendingRequests>& pending,
                                const decltype(WebViewHandlers::permission)& handler,
                                const std::function<bool(std::function<void()>)>& run_later,
                                Window& window, ICoreWebView2PermissionRequestedEventArgs* args) {
  // Whatever follows, the runtime keeps nothing of it: the next request is asked again.
  if (const auto saving = query<ICoreWebView2PermissionRequestedEventArgs3>(args)) {
    saving->put_SavesInProfile(FALSE);
  }
  LPWSTR uri = nullptr;
  const std::optional<std::string> origin = take_string(args->get_Uri(&uri), uri);
  COREWEBVIEW2_PERMISSION_KIND kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
  BOOL user_initiated = FALSE;
  ComPtr<ICoreWebView2Deferral> deferral;
  // GetDeferral comes last, so an earlier failure leaves no deferral to complete and the denial
  // counts as soon as the event handler returns.
  if (!origin || !handler || !run_later || FAILED(args->get_PermissionKind(&kind)) ||
      FAILED(args->get_IsUserInitiated(&user_initiated)) || FAILED(args->GetDeferral(&deferral)) ||
      !deferral) {
    settle(args, false);
    if (deferral) deferral->Complete();
    return S_OK;
  }
  // Numbers are not reused: the first request gets 0, the next 1, so a late answer to 0 cannot
  // settle 1.
  const std::uint64_t number = pending->asked++;
  // Stored before the handler runs, because the answer may be given while it is still running.
  pending->waiting.emplace(number, Pending{.args = args, .deferral = std::move(deferral)});
  handler(window,
          {.origin = *origin,
           .kinds = {kind_of(kind)},
           .gesture = user_initiated ? UserGesture::Yes : UserGesture::No},
          [weak = std::weak_ptr(pending), number, run_later](bool allowed) {
            // The answer may come on another thread, so the map is not touched until the queued
            // task runs.
            run_later([weak, number, allowed] {
              const auto alive = weak.lock();
              if (!alive) return;  // the web view went, and its requests with it
              const auto found = alive->waiting.find(number);
              // A second answer to the same request ends here. With 0 and 1 waiting, answering 1
              // twice settles it once and leaves 0 waiting.
              if (found == alive->waiting.end()) return;
              // Taken out of the map before the runtime is called, so the entry is already gone
              // whatever those calls set off.
              const Pending request = std::move(found->second);
              alive->waiting.erase(found);
              settle(request.args.Get(), allowed);
              request.deferral->Complete();
            });
          });
  return S_OK;
}

}  // namespace

// `window` is captured by reference and must outlive the web view. An empty `handler` or
// `run_later` is accepted, and then every request is denied.
HRESULT watch_permission_requests(ICoreWebView2* web_view,
                                  decltype(WebViewHandlers::permission) handler,
                                  std::function<bool(std::function<void()>)> run_later,
                                  Window& window) {
  // The handler object lives as long as the web view holds it, and the requests with it.
  auto pending = std::make_shared<PendingRequests>();
  // The token is not kept, so the handler is not detached separately but stays until the web view
  // releases it.
  EventRegistrationToken token{};
  return web_view->add_PermissionRequested(
      make_callback<ICoreWebView2PermissionRequestedEventHandler>(
          [pending, handler = std::move(handler), run_later = std::move(run_later), &window](
              ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
            return on_permission_requested(pending, handler, run_later, window, args);
          })
          .Get(),
      &token);
}

}  // namespace veltrano::win32::webview2
