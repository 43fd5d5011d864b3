/*
 * Builds a script that overwrites dialog, print and fullscreen functions with inert ones,
 * depending on the document's origin and on whether it is the top window. The C++ side only joins
 * the fixed body to the service origin; the choice is made in each document as the script runs.
 */
#include "navigation/foreign_frame_script.h"

#include "navigation/service_script.h"

namespace veltrano {
namespace {

// After "const service = <origin>;".
constexpr std::string_view kScriptBody = R"js(
  const foreign = self.origin !== service;
  // One that cannot be replaced (an engine's own, fixed already) leaves the others to be.
  const fixed = (owner, name, value) => {
    if (owner === undefined) return;
    try {
      Object.defineProperty(owner, name, {value, writable: false, configurable: false});
    } catch (e) {
    }
  };
  const refused = function () {
    return Promise.reject(new DOMException('Not allowed in this frame', 'NotAllowedError'));
  };
  const nothing = function () {};
  if (foreign) {
    fixed(window, 'alert', function alert() {});
    fixed(window, 'confirm', function confirm() { return false; });
    fixed(window, 'prompt', function prompt() { return null; });
    fixed(Document.prototype, 'requestStorageAccess', refused);
  }
  if (foreign || window !== window.top) {
    fixed(window, 'print', function print() {});
    fixed(Element.prototype, 'requestFullscreen', refused);
    for (const name of ['webkitRequestFullscreen', 'webkitRequestFullScreen']) {
      fixed(Element.prototype, name, nothing);
    }
    for (const name of ['webkitEnterFullscreen', 'webkitEnterFullScreen']) {
      fixed(globalThis.HTMLVideoElement && HTMLVideoElement.prototype, name, nothing);
    }
  }
})();
)js";

}  // namespace

// A service page in a frame keeps alert but loses print and fullscreen; a sandboxed frame whose
// origin reads "null" differs from the service's and loses the dialogs too.
std::string foreign_frame_script(std::string_view service_origin) {
  return service_script(kScriptBody, service_origin);
}

std::string foreign_frame_script() { return foreign_frame_script(build_service_origin()); }

}  // namespace veltrano
