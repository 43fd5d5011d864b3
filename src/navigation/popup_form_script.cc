/*
 * Keeps a form that posts to the service from opening a new window, by pointing its target at the
 * top-level document for the moment the engine reads it. A capturing submit listener on the window
 * queues the decision behind the page's own listeners and restores the target in a later task; the
 * replaced submit() makes the same change around the original call and restores it before
 * returning. Forms that use GET, post elsewhere or name an existing frame keep their target.
 */
#include "navigation/popup_form_script.h"

#include "navigation/service_script.h"

namespace veltrano {
namespace {

// After "const service = <origin>;".
constexpr std::string_view kScriptBody = R"js(
  if (self.origin !== service) return;
  const underOwnTop = () => {
    try {
      return top.location.origin === service;
    } catch (e) {
      return false;  // a frame of another origin above
    }
  };
  // Whether a frame below `w` bears the name; a frame of another origin keeps its own name to
  // itself, and its element's tells it.
  const namesFrame = (w, name) => {
    let elements = [];
    try {
      elements = [...w.document.querySelectorAll('iframe, frame, object')];
    } catch (e) {
    }
    for (let i = 0; i < w.length; i++) {
      const frame = w[i];
      let own;
      try {
        own = frame.name;
      } catch (e) {
        own = elements.find((element) => element.contentWindow === frame)?.name;
      }
      if (own === name || namesFrame(frame, name)) return true;
    }
    return false;
  };
  // The attribute the engine takes the submission's target from, as forms choose it.
  const targetSource = (form, submitter) => {
    if (submitter && submitter.hasAttribute('formtarget')) return [submitter, 'formtarget'];
    if (form.hasAttribute('target')) return [form, 'target'];
    return [form.ownerDocument.querySelector('base[target]'), 'target'];
  };
  const opensWindow = (form, submitter) => {
    const method = submitter && submitter.hasAttribute('formmethod') ? submitter.formMethod
                                                                     : form.method;
    if (method !== 'post' || !underOwnTop()) return false;
    let action;
    try {
      action = new URL(submitter && submitter.hasAttribute('formaction') ? submitter.formAction
                                                                         : form.action);
    } catch (e) {
      return false;
    }
    if (action.origin !== service) return false;
    const [element, attribute] = targetSource(form, submitter);
    const target = element ? element.getAttribute(attribute) : '';
    const keyword = target.toLowerCase();
    if (target === '' || keyword === '_self' || keyword === '_parent' || keyword === '_top') {
      return false;
    }
    return keyword === '_blank' || !(top.name === target || namesFrame(top, target));
  };
  // Makes the engine's next reading of the target the top-level document; gives back what puts
  // the page's own target back.
  const aimAtTop = (form, submitter) => {
    const [source, attribute] = targetSource(form, submitter);
    const element = source === null || source.localName === 'base' ? form : source;
    const own = element.getAttribute(attribute);
    element.setAttribute(attribute, '_top');
    return () => own === null ? element.removeAttribute(attribute) : element.setAttribute(
        attribute, own);
  };

  // The engine reads the target once the submit event is over, after the page's listeners,
  // which may still change it or cancel: the decision is taken last, at the form and again at
  // the window, whichever the event reaches, and the page's target is put back a task later.
  // The engine's own, whatever the page's frameworks later put in their place.
  const listen = EventTarget.prototype.addEventListener;
  const unlisten = EventTarget.prototype.removeEventListener;
  listen.call(window, 'submit', (submitting) => {
    const form = submitting.target;
    if (!(form instanceof HTMLFormElement)) return;
    const last = (event) => {
      if (event !== submitting || event.defaultPrevented ||
          !opensWindow(form, event.submitter)) {
        return;
      }
      setTimeout(aimAtTop(form, event.submitter));
    };
    listen.call(form, 'submit', last, {once: true});
    listen.call(window, 'submit', last, {once: true});
    setTimeout(() => {
      unlisten.call(form, 'submit', last);
      unlisten.call(window, 'submit', last);
    });
  }, true);

  // submit() fires no event and reads the target at once.
  const submit = HTMLFormElement.prototype.submit;
  Object.defineProperty(HTMLFormElement.prototype, 'submit', {
    ...Object.getOwnPropertyDescriptor(HTMLFormElement.prototype, 'submit'),
    value: {
      submit() {
        const restore = opensWindow(this, null) ? aimAtTop(this, null) : null;
        try {
          return submit.call(this);
        } finally {
          if (restore) restore();
        }
      },
    }.submit,
  });
})();
)js";

}  // namespace

// The body returns early and closes a function it does not open, so it needs the opening that
// service_script puts before it. Traced: a POST form to the service with target "report", a name
// neither the top window nor a frame bears, passes opensWindow; aimAtTop remembers "report" and
// writes _top. When the event goes on to the window, the second check sees _top and does nothing,
// so "report" is what the timer puts back. If the target came from a base element, the form itself
// gets _top, and its attribute is removed again afterwards.
std::string popup_form_script(std::string_view service_origin) {
  return service_script(kScriptBody, service_origin);
}

// The origin has to read exactly as self.origin does: the script compares the two as strings, and
// with a trailing slash it would return at once in every document.
std::string popup_form_script() { return popup_form_script(build_service_origin()); }

}  // namespace veltrano
