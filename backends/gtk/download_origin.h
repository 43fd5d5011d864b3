// Where a download came from, as WebKitGTK tells it: the request's headers and the view's last
// navigation action. Kept apart from the engine's objects, so that its table of cases is tested
// on its own.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace veltrano::gtk {

// The request's headers that tell its origin; empty when the request has none. Its Referer is
// the starting document's address (absent under a no-referrer policy); a navigation that became
// a download carries the fetch metadata: Sec-Fetch-Dest "document" for the top-level document,
// "iframe" or "frame" for a frame, Sec-Fetch-Mode "navigate", Sec-Fetch-User "?1" after a click.
// A link's `download` attribute sends no fetch metadata.
struct DownloadHeaders {
  std::string_view referer;
  std::string_view fetch_dest;
  std::string_view fetch_mode;
  std::string_view fetch_user;
};

// The view's last navigation action: for a `download` link, asked about just before its download
// starts, it says whether the user clicked.
struct LastAction {
  std::string uri;
  bool user_gesture = false;
};

struct DownloadOrigin {
  std::string initiator;  // empty when not known
  RequestFrame frame = RequestFrame::Unknown;
  UserGesture gesture = UserGesture::Unknown;
  bool replaces_navigation = false;
};

DownloadOrigin download_origin(std::string_view url, const DownloadHeaders& headers,
                               const LastAction& last_action);

}  // namespace veltrano::gtk
