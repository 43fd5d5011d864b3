// The core's rule for frames of other sites, run by the engine's JavaScript interpreter on
// stand-ins for a document's window: which documents keep which voice. (That both engines run it
// in every document first, and what a user then sees, the end-to-end tests show.)
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "navigation/foreign_frame_script.h"
#include "script_evaluation.h"
#include "text/json_string.h"

namespace veltrano::gtk {
namespace {

constexpr std::string_view kService = "https://service.example";

// A window with the engine's own functions, each of which says that it ran.
constexpr std::string_view kStandIns = R"js(
globalThis.window = globalThis;
globalThis.self = globalThis;
globalThis.top = TOP ? globalThis : {};
globalThis.origin = ORIGIN;
globalThis.ran = [];
const own = (name) => function () { ran.push(name); return 'engine'; };
for (const name of ['alert', 'confirm', 'prompt', 'print']) globalThis[name] = own(name);
globalThis.DOMException = class extends Error {
  constructor(message, name) { super(message); this.name = name; }
};
globalThis.Document = function () {};
Document.prototype.requestStorageAccess = own('storage');
globalThis.Element = function () {};
Element.prototype.requestFullscreen = own('fullscreen');
Element.prototype.webkitRequestFullscreen = own('fullscreen');
globalThis.HTMLVideoElement = function () {};
HTMLVideoElement.prototype.webkitEnterFullscreen = own('fullscreen');
)js";

// Calls each function as a document would, then tries to put the engine's back and calls them
// again; returns what reached the engine each time and what the document got, as one line.
constexpr std::string_view kProbe = R"js(
const got = [String(alert('x')), String(confirm('x')), String(prompt('x', ''))];
print();
Document.prototype.requestStorageAccess();
Element.prototype.requestFullscreen();
Element.prototype.webkitRequestFullscreen();
HTMLVideoElement.prototype.webkitEnterFullscreen();
const first = [...new Set(ran)].join(' ');
ran = [];
for (const name of ['alert', 'prompt', 'print']) {
  try { delete window[name]; } catch (e) {}
  try { Object.defineProperty(window, name, {value: own(name)}); } catch (e) {}
  try { window[name] = own(name); } catch (e) {}
  window[name]();
}
first + ' | ' + got.join(' ') + ' | ' + ran.join(' ');
)js";

std::string run(std::string_view origin, bool top) {
  std::string code = "const TOP = ";
  code += top ? "true" : "false";
  code += ", ORIGIN = ";
  append_json_string(code, origin);
  code += ";";
  code += kStandIns;
  code += foreign_frame_script(kService);
  code += kProbe;
  return evaluate_alone(code);
}

struct VoiceCase {
  std::string origin;
  bool top;
  std::string expected;
};

TEST(ForeignFrameScript, OnlyTheServiceSpeaksAndOnlyItsPageFillsTheViewOrPrints) {
  const std::string service(kService);
  const std::vector<VoiceCase> cases = {
      // The service's page: everything is the engine's, and stays so.
      {service, true,
       "alert confirm prompt print storage fullscreen | engine engine engine | alert prompt print"},
      // A frame of the service: its dialogs, but no fullscreen and no print.
      {service, false, "alert confirm prompt storage | engine engine engine | alert prompt"},
      // Another site's frame, a sandboxed one (origin "null"), a look-alike host or the
      // service's host over http: nothing, and nothing it can take back.
      {"https://other.example", false, " | undefined false null | "},
      {"null", false, " | undefined false null | "},
      {service + ".other.example", false, " | undefined false null | "},
      {"http://service.example", false, " | undefined false null | "},
  };
  for (const VoiceCase& c : cases) {
    SCOPED_TRACE(c.origin + (c.top ? " (top level)" : " (frame)"));
    EXPECT_EQ(run(c.origin, c.top), c.expected);
  }
}

}  // namespace
}  // namespace veltrano::gtk
