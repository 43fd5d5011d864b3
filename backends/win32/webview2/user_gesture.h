// Whether the user's gesture started what an event's arguments report, as far as the runtime
// tells.
#pragma once

#include <windows.h>

#include "platform/platform.h"

namespace veltrano::win32::webview2 {

// For any arguments with get_IsUserInitiated (navigations, new-window requests).
template <typename Args>
UserGesture gesture_of(Args* args) {
  BOOL by_user = FALSE;
  if (FAILED(args->get_IsUserInitiated(&by_user))) return UserGesture::Unknown;
  return by_user ? UserGesture::Yes : UserGesture::No;
}

}  // namespace veltrano::win32::webview2
