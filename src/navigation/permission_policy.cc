#include "navigation/permission_policy.h"

#include "navigation/classify_link.h"

namespace veltrano {

PermissionDecision permission_policy(const Url& origin, PermissionKind kind, UserGesture gesture) {
  // Frames of other sites included: a prompt of theirs would speak with the service's voice.
  if (classify_link(origin) != LinkClass::Internal) return PermissionDecision::Deny;
  switch (kind) {
    case PermissionKind::Notifications:
    case PermissionKind::Camera:
    case PermissionKind::Microphone:
      return PermissionDecision::Ask;
    case PermissionKind::ClipboardRead:
      // Reading the clipboard unasked by the user's own paste or click would read whatever was
      // copied last, from anywhere.
      return gesture == UserGesture::No ? PermissionDecision::Deny : PermissionDecision::Ask;
    case PermissionKind::StorageAccess:
      return PermissionDecision::Allow;  // the service's own data, in a frame of its own
    case PermissionKind::Geolocation:
    case PermissionKind::Midi:
    case PermissionKind::WindowManagement:
    case PermissionKind::Sensors:
    case PermissionKind::AutomaticDownloads:
    case PermissionKind::FileAccess:
    case PermissionKind::LocalFonts:
    case PermissionKind::PointerLock:
    case PermissionKind::MediaDevices:
    case PermissionKind::ProtectedMedia:
    case PermissionKind::Other:
      break;
  }
  return PermissionDecision::Deny;
}

}  // namespace veltrano
