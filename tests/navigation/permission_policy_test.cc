// What a document may use: the service asks for the few things it needs, nobody else gets any.
#include "navigation/permission_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_core.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

using Kind = PermissionKind;
using Decision = PermissionDecision;

struct PolicyCase {
  std::string origin;
  Kind kind;
  UserGesture gesture;
  Decision expected;
};

TEST(PermissionPolicy, TheServiceAsksForWhatItNeedsAndNobodyElseGetsAnything) {
  const std::string service = fake::service_page("");
  const std::string host(config::kServiceHost);
  const std::vector<PolicyCase> cases = {
      // The service's own page: asked once, then remembered.
      {service, Kind::Notifications, UserGesture::No, Decision::Ask},
      {service, Kind::Notifications, UserGesture::Yes, Decision::Ask},
      {service, Kind::Camera, UserGesture::Unknown, Decision::Ask},
      {service, Kind::Microphone, UserGesture::Yes, Decision::Ask},
      {service, Kind::ClipboardRead, UserGesture::Yes, Decision::Ask},
      {service, Kind::ClipboardRead, UserGesture::Unknown, Decision::Ask},
      {service, Kind::ClipboardRead, UserGesture::No, Decision::Deny},
      {service, Kind::StorageAccess, UserGesture::Yes, Decision::Allow},
      // Nothing else, whatever the gesture.
      {service, Kind::Geolocation, UserGesture::Yes, Decision::Deny},
      {service, Kind::Midi, UserGesture::Yes, Decision::Deny},
      {service, Kind::WindowManagement, UserGesture::Yes, Decision::Deny},
      {service, Kind::Sensors, UserGesture::Yes, Decision::Deny},
      {service, Kind::AutomaticDownloads, UserGesture::Yes, Decision::Deny},
      {service, Kind::FileAccess, UserGesture::Yes, Decision::Deny},
      {service, Kind::LocalFonts, UserGesture::Yes, Decision::Deny},
      {service, Kind::PointerLock, UserGesture::Yes, Decision::Deny},
      {service, Kind::MediaDevices, UserGesture::Yes, Decision::Deny},
      {service, Kind::ProtectedMedia, UserGesture::Yes, Decision::Deny},
      {service, Kind::Other, UserGesture::Yes, Decision::Deny},
      // Another origin, a frame's included: nothing, not even storage access.
      {"https://other.example", Kind::Notifications, UserGesture::Yes, Decision::Deny},
      {"https://other.example", Kind::Camera, UserGesture::Yes, Decision::Deny},
      {"https://other.example", Kind::StorageAccess, UserGesture::Yes, Decision::Deny},
      {"https://sub." + host, Kind::Camera, UserGesture::Yes, Decision::Deny},
      // The service's host over another scheme or port, or with a user name, is another origin.
      {"http://" + host, Kind::Notifications, UserGesture::Yes, Decision::Deny},
      {service + ":8443", Kind::Microphone, UserGesture::Yes, Decision::Deny},
      {fake::recovery_page(), Kind::Notifications, UserGesture::Yes, Decision::Deny},
  };
  for (const PolicyCase& c : cases) {
    SCOPED_TRACE(c.origin + " kind " + std::to_string(static_cast<int>(c.kind)) + " gesture " +
                 std::to_string(static_cast<int>(c.gesture)));
    EXPECT_EQ(permission_policy(fake::url(c.origin), c.kind, c.gesture), c.expected);
  }
}

}  // namespace
}  // namespace veltrano
