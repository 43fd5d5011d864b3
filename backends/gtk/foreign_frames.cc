#include "foreign_frames.h"

#include "text/json_string.h"
#include "veltrano/config/app_settings.h"

namespace veltrano::gtk {

namespace {

// After "const service = <origin>;".
constexpr std::string_view kScriptBody = R"js(
  const foreign = self.origin !== service;
  const fixed = (owner, name, value) => {
    if (owner === undefined) return;
    Object.defineProperty(owner, name, {value, writable: false, configurable: false});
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

std::string foreign_frame_script(std::string_view service_origin) {
  std::string script = "(() => {\n  'use strict';\n  const service = ";
  append_json_string(script, service_origin);
  script += ";";
  script += kScriptBody;
  return script;
}

void silence_foreign_frames(WebKitWebView* view) {
  const std::string source = foreign_frame_script("https://" + std::string(config::kServiceHost));
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
  webkit_user_script_unref(script);
}

}  // namespace veltrano::gtk
