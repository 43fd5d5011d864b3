// The core's rule for forms posted into a window of their own, run by the engine's JavaScript
// interpreter on stand-ins for a document, its forms, its frames and the engine's submission:
// which target the engine reads, and what the page's own target is afterwards. (That both
// engines then post in the main window, the end-to-end tests show.)
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "navigation/popup_form_script.h"
#include "script_evaluation.h"
#include "text/json_string.h"

namespace veltrano::gtk {
namespace {

constexpr std::string_view kService = "https://service.example";

// A document as WORLD describes it, before the client's script.
constexpr std::string_view kStandIns = R"js(
globalThis.window = globalThis;
globalThis.self = globalThis;
globalThis.origin = WORLD.origin;
globalThis.name = '';
const resolve = (address) => address.includes('://') ? address : SERVICE + address;
globalThis.URL = class {
  constructor(href) {
    const found = /^[a-z]+:\/\/[^/?#]+/.exec(href);
    if (!found) throw new TypeError('not a URL');
    this.origin = found[0];
  }
};
const timers = [];
globalThis.setTimeout = (task) => timers.push(task);
const listeners = new Map();
const listenersOf = (owner) => listeners.get(owner) ?? listeners.set(owner, []).get(owner);
globalThis.EventTarget = class {};
EventTarget.prototype.addEventListener = function (type, listener, options) {
  listenersOf(this).push({listener, capture: options === true, once: options && options.once});
};
EventTarget.prototype.removeEventListener = function (type, listener) {
  const own = listenersOf(this);
  const at = own.findIndex((l) => l.listener === listener);
  if (at >= 0) own.splice(at, 1);
};
const fire = (owner, event, capture) => {
  for (const l of listenersOf(owner).filter((l) => l.capture === capture)) {
    if (l.once) owner.removeEventListener('submit', l.listener);
    l.listener(event);
  }
};
globalThis.addEventListener = EventTarget.prototype.addEventListener;
globalThis.removeEventListener = EventTarget.prototype.removeEventListener;
class Element extends EventTarget {
  constructor(localName, attributes) {
    super();
    this.localName = localName;
    this.attributes = new Map(Object.entries(attributes || {}));
  }
  hasAttribute(name) { return this.attributes.has(name); }
  getAttribute(name) { return this.attributes.has(name) ? this.attributes.get(name) : null; }
  setAttribute(name, value) { this.attributes.set(name, String(value)); }
  removeAttribute(name) { this.attributes.delete(name); }
}
const method = (value) => ['post', 'dialog'].includes(String(value).toLowerCase())
    ? String(value).toLowerCase() : 'get';
let read = 'nothing submitted';
// The engine's reading of the submission's target.
const target = (form, submitter) => submitter && submitter.hasAttribute('formtarget')
    ? submitter.getAttribute('formtarget')
    : form.getAttribute('target') ?? (WORLD.base ?? '');
globalThis.HTMLFormElement = class extends Element {
  get method() { return method(this.getAttribute('method')); }
  get action() { return resolve(this.getAttribute('action') || '/page'); }
  submit() { read = target(this, null); }
};
const elements = [];
globalThis.document = {
  querySelectorAll: () => elements,
  querySelector: () => WORLD.base === undefined ? null : new Element('base', {target: WORLD.base}),
};
globalThis.length = 0;
for (const frame of WORLD.frames || []) {
  const child = {length: 0};
  if (frame.foreign) {
    Object.defineProperty(child, 'name', {get() { throw new Error('SecurityError'); }});
  } else {
    child.name = frame.name;
  }
  elements.push({name: frame.element ?? frame.name, contentWindow: child});
  globalThis[globalThis.length++] = child;
}
globalThis.top = WORLD.foreignTop ? {
  get location() { throw new Error('SecurityError'); },
} : globalThis;
globalThis.location = {origin: WORLD.origin};
)js";

// Submits the form as WORLD says, the page's listener at the form first, once a framework of the
// page's has replaced the engine's addEventListener.
constexpr std::string_view kProbe = R"js(
const engineListen = EventTarget.prototype.addEventListener;
EventTarget.prototype.addEventListener = EventTarget.prototype.removeEventListener = () => {};
globalThis.addEventListener = globalThis.removeEventListener = () => {};
const form = new HTMLFormElement('form', WORLD.form);
form.ownerDocument = document;
engineListen.call(form, 'submit', (event) => {
  if (WORLD.cancel) event.defaultPrevented = true;
});
const submitter = WORLD.submitter ? new Element('button', WORLD.submitter) : null;
if (submitter) {
  Object.defineProperty(submitter, 'formMethod', {get: () => method(submitter.getAttribute('formmethod'))});
  Object.defineProperty(submitter, 'formAction', {get: () => resolve(submitter.getAttribute('formaction'))});
}
if (WORLD.way === 'submit()') {
  form.submit();
} else {
  const event = {target: form, submitter, defaultPrevented: false};
  fire(globalThis, event, true);
  fire(form, event, false);
  fire(globalThis, event, false);
  if (!event.defaultPrevented) read = target(form, submitter);
}
for (const task of timers.splice(0)) task();
const own = submitter && submitter.hasAttribute('formtarget') ? submitter.getAttribute('formtarget')
                                                              : form.getAttribute('target');
read + ' | ' + own;
)js";

std::string run(std::string_view world) {
  std::string code = "const SERVICE = ";
  append_json_string(code, kService);
  code += ", WORLD = ";
  code += world;
  code += ";";
  code += kStandIns;
  code += popup_form_script(kService);
  code += kProbe;
  return evaluate_alone(code);
}

struct FormCase {
  std::string world;     // a JavaScript object: the document, the form and how it is submitted
  std::string expected;  // the target the engine read | the page's own afterwards
};

TEST(PopupFormScript, PostsIntoANewWindowGoToTheTopDocumentOnly) {
  const std::string service = "origin: '" + std::string(kService) + "', ";
  const std::string post = "method: 'post', action: '/save'";
  const std::vector<FormCase> cases = {
      // Into a new window, by the submit event or by submit(): the top document, then the
      // page's own target again.
      {"{" + service + "form: {" + post + ", target: '_blank'}}", "_top | _blank"},
      {"{" + service + "way: 'submit()', form: {" + post + ", target: '_BLANK'}}", "_top | _BLANK"},
      // A window named by no frame: an empty pop-up the page opened, or a new one.
      {"{" + service + "form: {" + post + ", target: 'side'}}", "_top | side"},
      {"{" + service + "way: 'submit()', form: {" + post + ", target: 'side'}}", "_top | side"},
      // The document's base target, for a form without one; the form is left without one.
      {"{" + service + "base: '_blank', form: {" + post + "}}", "_top | null"},
      // The submitter's method and target count, not the form's.
      {"{" + service +
           "form: {action: '/save', target: 'side'}, submitter: {formmethod: 'post', "
           "formtarget: '_blank'}}",
       "_top | _blank"},
      {"{" + service + "form: {" + post + "}, submitter: {formtarget: '_blank'}}", "_top | _blank"},
      // Its own document, its parent or the top, by keyword or empty: the engine's.
      {"{" + service + "form: {" + post + "}}", " | null"},
      {"{" + service + "form: {" + post + ", target: '_self'}}", "_self | _self"},
      {"{" + service + "form: {" + post + ", target: '_Parent'}}", "_Parent | _Parent"},
      {"{" + service + "form: {" + post + ", target: '_top'}}", "_top | _top"},
      // A frame of the page by its name, a frame of another origin by its element's name.
      {"{" + service + "frames: [{name: 'pane'}], form: {" + post + ", target: 'pane'}}",
       "pane | pane"},
      {"{" + service + "frames: [{foreign: true, element: 'map'}], form: {" + post +
           ", target: 'map'}}",
       "map | map"},
      // A GET form, a form to another origin, a cancelled submission.
      {"{" + service + "form: {action: '/find', target: '_blank'}}", "_blank | _blank"},
      {"{" + service +
           "form: {method: 'post', action: 'https://other.example/save', target: "
           "'_blank'}}",
       "_blank | _blank"},
      {"{" + service +
           "form: {method: 'post', action: 'https://other.example/save', target: '_blank'}, "
           "submitter: {formaction: '/save'}}",
       "_top | _blank"},
      {"{" + service + "cancel: true, form: {" + post + ", target: '_blank'}}",
       "nothing submitted | _blank"},
      // Another origin's document, or the service's under another origin's top.
      {"{origin: 'https://other.example', form: {method: 'post', action: '" +
           std::string(kService) + "/save', target: '_blank'}}",
       "_blank | _blank"},
      {"{" + service + "foreignTop: true, form: {" + post + ", target: '_blank'}}",
       "_blank | _blank"},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.world);
    EXPECT_EQ(run(c.world), c.expected);
  }
}

}  // namespace
}  // namespace veltrano::gtk
