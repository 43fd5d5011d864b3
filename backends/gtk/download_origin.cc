/*
 * Works out a download's frame and user gesture from its request headers, falling back to the
 * view's last navigation action for the gesture.
 */
#include "download_origin.h"

namespace veltrano::gtk {

DownloadOrigin download_origin(std::string_view url, const DownloadHeaders& headers,
                               const LastAction& last_action) {
  DownloadOrigin origin{.initiator = std::string(headers.referer)};
  if (headers.fetch_dest == "document") {
    origin.frame = RequestFrame::TopLevel;
  } else if (headers.fetch_dest == "iframe" || headers.fetch_dest == "frame") {
    origin.frame = RequestFrame::Subframe;
  }
  origin.replaces_navigation = origin.frame == RequestFrame::TopLevel;
  if (headers.fetch_user == "?1") {
    origin.gesture = UserGesture::Yes;
  } else if (headers.fetch_mode == "navigate") {
    // A navigation without the user header had no click, so the last action is not consulted even
    // if its address matches.
    origin.gesture = UserGesture::No;
  } else if (url == last_action.uri) {
    origin.gesture = last_action.user_gesture ? UserGesture::Yes : UserGesture::No;
  }
  return origin;
}

}  // namespace veltrano::gtk
