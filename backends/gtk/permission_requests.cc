/*
 * Each permission request of the view ends in an answer from the window's permission handler, or
 * in an immediate denial when the window has none. The request is sorted into kinds and paired
 * with an origin, and the handler receives both along with a callback. The callback posts the
 * verdict to the main loop, where the engine's request is allowed or denied and released.
 */
#include "permission_requests.h"

#include <memory>
#include <string>
#include <vector>

#include "gtk_window.h"
#include "main_loop_dispatch.h"

namespace veltrano::gtk {

namespace {

// The result is never empty: a request that no test recognises counts as Other.
std::vector<PermissionKind> kinds_of(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return {PermissionKind::Notifications};
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // Screen capture arrives as a user media request too, so it is sorted out before the camera
    // and microphone tests.
    if (webkit_user_media_permission_is_for_display_device(media)) return {PermissionKind::Other};
    // One request may want both devices and then yields {Camera, Microphone}; the single verdict
    // covers both.
    std::vector<PermissionKind> kinds;
    if (webkit_user_media_permission_is_for_video_device(media)) {
      kinds.push_back(PermissionKind::Camera);
    }
    if (webkit_user_media_permission_is_for_audio_device(media)) {
      kinds.push_back(PermissionKind::Microphone);
    }
    if (kinds.empty()) kinds.push_back(PermissionKind::Other);
    return kinds;
  }
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return {PermissionKind::ClipboardRead};
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return {PermissionKind::Geolocation};
  if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) return {PermissionKind::MediaDevices};
  if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request)) return {PermissionKind::PointerLock};
  if (WEBKIT_IS_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request)) {
    return {PermissionKind::ProtectedMedia};
  }
  if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request)) {
    return {PermissionKind::StorageAccess};
  }
  return {PermissionKind::Other};  // missing media plug-ins, and kinds of later versions
}

// The address of the document that asks, as far as the engine tells.
std::string origin_of(WebKitWebView* view, WebKitPermissionRequest* request) {
  if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request)) {
    const char* site = webkit_website_data_access_permission_request_get_requesting_domain(
        WEBKIT_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request));
    return site != nullptr ? std::string("https://") + site : std::string();
  }
  const char* uri = webkit_web_view_get_uri(view);
  return uri != nullptr ? uri : "";
}

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                               gpointer data) {
  auto* window = static_cast<GtkWebWindow*>(data);
  const WebViewHandlers& handlers = window->handlers();
  if (!handlers.permission) {
    webkit_permission_request_deny(request);
    return TRUE;
  }
  // The handler may answer after this signal has returned, so the request needs a reference of its
  // own. The callback must run exactly once: each run drops that reference, and without a run it
  // is never dropped.
  g_object_ref(request);  // given back on the main loop, with the answer
  const std::string origin = origin_of(view, request);
  handlers.permission(
      *window, {.origin = origin, .kinds = kinds_of(request), .gesture = UserGesture::Unknown},
      [request](bool allowed) {
        run_on_main_loop([request, allowed] {
          if (allowed) {
            webkit_permission_request_allow(request);
          } else {
            webkit_permission_request_deny(request);
          }
          g_object_unref(request);
        });
      });
  // TRUE marks the request as handled, even while its answer is still to come.
  return TRUE;
}

}  // namespace

void watch_permission_requests(WebKitWebView* view, GtkWebWindow* window) {
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), window);
}

}  // namespace veltrano::gtk
