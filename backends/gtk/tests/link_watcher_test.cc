// The core's link watcher, run by the engine's JavaScript interpreter on stand-ins for the DOM:
// which clicks it stops, and that the addresses it stops are exactly those the top-level
// document filter blocks. (That the engine runs it in the page, and that stopping a click there
// keeps the engine from navigating, the end-to-end tests show.)
#include "link_watcher.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <string>
#include <string_view>
#include <utility>

#include "gobject_ptr.h"
#include "navigation/classify_link.h"
#include "navigation/guard_navigation.h"
#include "navigation/top_level_filter.h"
#include "navigation/tricky_addresses.h"
#include "script_evaluation.h"
#include "text/json_string.h"
#include "veltrano/config/app_settings.h"

namespace veltrano::gtk {
namespace {

// Just enough of a window, a document and their elements for the script. An element is
// element(namespace, local name, attributes, xlink:href); click(path, event fields, base
// target) dispatches a click along the path (target first) and tells whether the script
// stopped it and what it posted. With the navigation API (NAVIGATION_API true),
// navigate(address, event fields, same document) announces a navigation of the document in the
// same way.
constexpr std::string_view kStandIns = R"js(
const HTML = 'http://www.w3.org/1999/xhtml', SVG = 'http://www.w3.org/2000/svg';
let posted = [], baseTarget = null;
const listeners = [];
globalThis.window = globalThis;
globalThis.webkit = {messageHandlers: {[MESSAGE]: {postMessage: (m) => posted.push(m)}}};
globalThis.addEventListener = (type, listener) => listeners.push({type, listener});
const navigateListeners = [];
if (NAVIGATION_API) {
  globalThis.navigation = {
    addEventListener: (type, listener) => navigateListeners.push({type, listener}),
  };
}
globalThis.document = {
  URL: 'https://page.example/here',
  querySelector: (selector) => selector === 'base[target]' && baseTarget !== null
      ? {getAttribute: () => baseTarget} : null,
};
// Only absolute addresses parse: the engine resolves the rest, which these tests do not use.
globalThis.URL = class {
  constructor(address) {
    if (!/^[a-z][a-z0-9+.-]*:/.test(address)) throw new TypeError('not absolute');
    this.href = address;
  }
};
function element(namespaceURI, localName, attributes = {}, xlinkHref = null) {
  return {
    nodeType: 1, namespaceURI, localName, baseURI: 'https://page.example/',
    isContentEditable: 'contenteditable' in attributes,
    getAttribute: (name) => name in attributes ? attributes[name] : null,
    hasAttribute: (name) => name in attributes,
    getAttributeNS: (ns, name) => ns === 'http://www.w3.org/1999/xlink' && name === 'href'
        ? xlinkHref : null,
    get href() {
      return namespaceURI === HTML ? attributes.href ?? '' : {baseVal: attributes.href ?? ''};
    },
  };
}
const a = (attributes) => element(HTML, 'a', attributes);
function click(path, fields = {}, base = null) {
  posted = [];
  baseTarget = base;
  const event = Object.assign({
    type: 'click', isTrusted: true, button: 0, ctrlKey: false, shiftKey: false, altKey: false, metaKey: false,
    defaultPrevented: false, stopped: false,
    composedPath: () => [...path, element(HTML, 'body'), {nodeType: 9}, globalThis],
    preventDefault() { this.defaultPrevented = true; this.stopped = true; },
  }, fields);
  for (const {type, listener} of listeners) if (type === 'click') listener(event);
  return JSON.stringify({stopped: event.stopped, posted});
}
function navigate(url, fields = {}, sameDocument = false) {
  posted = [];
  const event = Object.assign({
    type: 'navigate', navigationType: 'push', userInitiated: true, cancelable: true,
    downloadRequest: null,
    destination: {url, sameDocument}, defaultPrevented: false, stopped: false,
    preventDefault() { this.defaultPrevented = true; this.stopped = true; },
  }, fields);
  for (const {type, listener} of navigateListeners) if (type === 'navigate') listener(event);
  return JSON.stringify({stopped: event.stopped, posted});
}
)js";

class LinkWatcher {
 public:
  explicit LinkWatcher(const std::string& script, bool navigation_api = true)
      : context_(adopt(jsc_context_new())) {
    std::string stand_ins(kStandIns);
    // The quotes make the name a JavaScript string, as the computed property key in
    // messageHandlers needs; without them it would be read as a variable.
    const std::string message = "'" + std::string(kLinkWatcherMessage) + "'";
    stand_ins.replace(stand_ins.find("MESSAGE"), 7, message);
    const std::string_view flag = "NAVIGATION_API";
    stand_ins.replace(stand_ins.find(flag), flag.size(), navigation_api ? "true" : "false");
    run(stand_ins);
    run(script);
  }

  // The script's answer to a click or a navigation: {"stopped":…,"posted":[…]}.
  std::string click(std::string_view arguments) {
    // The arguments are pasted in as JavaScript source, not passed as values, so the caller must
    // already have quoted strings and written paths and fields as literals.
    return run("click(" + std::string(arguments) + ")");
  }
  // Takes the address as a JavaScript literal, optionally followed by event fields and the
  // same-document flag. Without them the event is a cancelable push to another document, started
  // by the user.
  std::string navigate(std::string_view arguments) {
    return run("navigate(" + std::string(arguments) + ")");
  }

 private:
  // Evaluates code in the shared context, where earlier definitions persist. A script error is
  // recorded with ADD_FAILURE, which, unlike ASSERT, may be used in a function that returns a
  // value; the empty string returned then equals no expected answer, so the row fails as well.
  std::string run(const std::string& code) {
    Evaluation result = evaluate(context_.get(), code);
    if (!result.completed) {
      ADD_FAILURE() << result.text << " in " << code.substr(0, 200);
      return "";
    }
    // The explicit move is needed because `text` is a member: returning it by name alone would
    // copy it.
    return std::move(result.text);
  }

  // jsc_context_new hands its reference to the caller, and adopt takes that reference over, so the
  // context is released with this object.
  GObjectPtr<JSCContext> context_;
};

// A JSON string, quotes and escapes included, is also a valid JavaScript literal. It therefore
// serves both for addresses pasted into code and for those in the expected JSON.
std::string js_literal(std::string_view text) {
  std::string literal;
  append_json_string(literal, text);
  return literal;
}

// Stopped, with the address posted, and whether the user's own action started it.
std::string stopped(std::string_view address, bool by_user = true) {
  // Answers are compared as text, so the keys must stand in the order in which JSON.stringify
  // meets them: stopped before posted, and url before userInitiated as the script posts them.
  return R"({"stopped":true,"posted":[{"url":)" + js_literal(address) + R"(,"userInitiated":)" +
         (by_user ? "true" : "false") + "}]}";
}
constexpr std::string_view kLeftAlone = R"({"stopped":false,"posted":[]})";

const std::string kForeign = "https://elsewhere.example/x";
// Takes its host from the configuration, as the script made without a host argument is expected to
// do, so the rows hold for whichever host is configured.
const std::string kServicePage = "https://" + std::string(config::kServiceHost) + "/home";

// A row of a table: what the watcher is told, and its answer.
struct Case {
  // `arguments` is JavaScript source for click or navigate, and `answer` is the exact JSON text
  // expected back.
  std::string what, arguments, answer;
};

TEST(LinkWatcher, StopsPlainClicksThatWouldTakeTheDocumentItselfElsewhere) {
  LinkWatcher watcher(top_level_link_watcher_script());
  // Gives a click path of a single link. The address is put between plain single quotes without
  // escaping, so it must contain neither a quote nor a backslash. `more` lands inside the
  // attributes, as in {href: '…', target: '_top'}, whereas text added after the call becomes
  // further arguments of click: the event fields, then the base target.
  const auto link_to = [](const std::string& address, const std::string& more = "") {
    return "[a({href: '" + address + "'" + more + "})]";
  };
  const Case cases[] = {
      {"a link elsewhere", link_to(kForeign), stopped(kForeign)},
      {"a link to a service page", link_to(kServicePage), std::string(kLeftAlone)},
      {"a file: link", link_to("file:///etc/hosts"), stopped("file:///etc/hosts")},
      {"a mailto: link", link_to("mailto:a@b.example"), stopped("mailto:a@b.example")},
      {"a link to a part of this page", link_to("https://page.example/here#part"),
       std::string(kLeftAlone)},
      {"a link to a part of another page", link_to("https://page.example/there#part"),
       stopped("https://page.example/there#part")},
      {"a javascript: link", link_to("javascript:void(0)"), std::string(kLeftAlone)},
      {"an address that does not parse", link_to("/relative"), std::string(kLeftAlone)},
      {"an image map's area", "[element(HTML, 'area', {href: '" + kForeign + "'})]",
       stopped(kForeign)},
      {"an SVG link", "[element(SVG, 'a', {href: '" + kForeign + "'})]", stopped(kForeign)},
      {"an SVG link by xlink:href", "[element(SVG, 'a', {}, '" + kForeign + "')]",
       stopped(kForeign)},
      {"an SVG area is no link", "[element(SVG, 'area', {href: '" + kForeign + "'})]",
       std::string(kLeftAlone)},
      {"text inside a link", "[element(HTML, 'span'), a({href: '" + kForeign + "'})]",
       stopped(kForeign)},
      {"a link without href inside one with", "[a({}), a({href: '" + kForeign + "'})]",
       stopped(kForeign)},
      {"a button inside a link", "[element(HTML, 'button'), a({href: '" + kForeign + "'})]",
       std::string(kLeftAlone)},
      {"target _self", link_to(kForeign, ", target: '_self'"), stopped(kForeign)},
      {"target _top", link_to(kForeign, ", target: '_top'"), stopped(kForeign)},
      {"target _PARENT", link_to(kForeign, ", target: '_PARENT'"), stopped(kForeign)},
      {"target empty", link_to(kForeign, ", target: ''"), stopped(kForeign)},
      {"target _blank", link_to(kForeign, ", target: '_blank'"), std::string(kLeftAlone)},
      {"a named target", link_to(kForeign, ", target: 'side'"), std::string(kLeftAlone)},
      {"a named target with spaces", link_to(kForeign, ", target: ' _self'"),
       std::string(kLeftAlone)},
      {"the base target _blank", link_to(kForeign) + ", {}, '_blank'", std::string(kLeftAlone)},
      {"its own target over the base's", link_to(kForeign, ", target: '_top'") + ", {}, '_blank'",
       stopped(kForeign)},
      {"a download link", link_to(kForeign, ", download: ''"), std::string(kLeftAlone)},
      {"an editable link", link_to(kForeign, ", contenteditable: ''"), std::string(kLeftAlone)},
      {"the middle button", link_to(kForeign) + ", {button: 1}", std::string(kLeftAlone)},
      {"with Ctrl", link_to(kForeign) + ", {ctrlKey: true}", std::string(kLeftAlone)},
      {"with Shift", link_to(kForeign) + ", {shiftKey: true}", std::string(kLeftAlone)},
      {"with Alt", link_to(kForeign) + ", {altKey: true}", std::string(kLeftAlone)},
      {"with Meta", link_to(kForeign) + ", {metaKey: true}", std::string(kLeftAlone)},
      {"a click the page took over", link_to(kForeign) + ", {defaultPrevented: true}",
       std::string(kLeftAlone)},
      {"a click the page made itself", link_to(kForeign) + ", {isTrusted: false}",
       stopped(kForeign, false)},
  };
  for (const Case& c : cases) EXPECT_EQ(watcher.click(c.arguments), c.answer) << c.what;
}

TEST(LinkWatcher, StopsTheDocumentsOwnNavigationsElsewhereButNeverTraversalsOrReloads) {
  LinkWatcher watcher(top_level_link_watcher_script());
  const auto to = [](const std::string& address, const std::string& more = "") {
    // Here `more` follows the address as further arguments, so ', {}, true' means no changed event
    // fields and a same-document navigation.
    return js_literal(address) + more;
  };
  // Some rows differ from a stopped one in a single field, which shows what decides: kForeign is
  // stopped as a push or replace but left alone as a traverse or reload. An empty downloadRequest
  // still means a download, since only null means none; a test for truthiness would stop it.
  const Case cases[] = {
      {"a script's location elsewhere", to(kForeign), stopped(kForeign)},
      {"location.replace elsewhere", to(kForeign, ", {navigationType: 'replace'}"),
       stopped(kForeign)},
      {"a service page", to(kServicePage), std::string(kLeftAlone)},
      {"the service host over plain http", to("http://" + std::string(config::kServiceHost) + "/"),
       stopped("http://" + std::string(config::kServiceHost) + "/")},
      {"about:blank", to("about:blank"), stopped("about:blank")},
      {"about:srcdoc", to("about:srcdoc", ", {navigationType: 'replace'}"),
       stopped("about:srcdoc")},
      {"a blob: document", to("blob:https://page.example/1"),
       stopped("blob:https://page.example/1")},
      {"a data: document", to("data:text/html,x"), stopped("data:text/html,x")},
      {"Back or Forward elsewhere", to(kForeign, ", {navigationType: 'traverse'}"),
       std::string(kLeftAlone)},
      {"a reload", to(kForeign, ", {navigationType: 'reload'}"), std::string(kLeftAlone)},
      {"a pushState", to("https://page.example/pushed", ", {}, true"), std::string(kLeftAlone)},
      {"a fragment", to("https://page.example/here#part", ", {}, true"), std::string(kLeftAlone)},
      {"a download", to(kForeign, ", {downloadRequest: ''}"), std::string(kLeftAlone)},
      {"a named download", to(kForeign, ", {downloadRequest: 'a.txt'}"), std::string(kLeftAlone)},
      {"one the page may not cancel", to(kForeign, ", {cancelable: false}"),
       std::string(kLeftAlone)},
      {"one the page cancelled", to(kForeign, ", {defaultPrevented: true}"),
       std::string(kLeftAlone)},
      {"one the user did not start", to(kForeign, ", {userInitiated: false}"),
       stopped(kForeign, false)},
  };
  for (const Case& c : cases) EXPECT_EQ(watcher.navigate(c.arguments), c.answer) << c.what;
}

TEST(LinkWatcher, WithoutTheNavigationApiWatchesClicksOnly) {
  // The script must also load without the navigation object: if it threw while starting, run would
  // record a failure here.
  LinkWatcher watcher(top_level_link_watcher_script(), false);
  // No navigate listener was registered, so the event passes untouched even for an address that a
  // click on a link would have stopped.
  EXPECT_EQ(watcher.navigate(js_literal(kForeign)), kLeftAlone);
  EXPECT_EQ(watcher.click("[a({href: " + js_literal(kForeign) + "})]"), stopped(kForeign));
}

TEST(LinkWatcher, StopsExactlyTheAddressesTheDocumentFilterBlocks) {
  for (const std::string_view host :
       {config::kServiceHost, std::string_view("app-1.example.com"), std::string_view("a.b")}) {
    // The host is fixed when the script is made, so each host gets its own script and a fresh
    // context; sharing one would leave the previous host's listeners active.
    LinkWatcher watcher(top_level_link_watcher_script(host));
    int left_alone = 0;
    for (const Url& url : tricky_urls(host)) {
      const std::string address(url.href());
      // The first table shows that the watcher leaves such links alone, so the expectation
      // computed below, which goes by the address's class, does not apply to them.
      if (url.scheme() == "javascript") continue;  // never a navigation to stop
      // This is the exact negation of what the content blocker test expects to pass, over the same
      // table and hosts. That shared condition is what ties the watcher to the document filter.
      const bool blocked =
          classify_link(url, host) != LinkClass::Internal && !is_recovery_page(url);
      // One answer serves both calls below because the default click is trusted and the default
      // navigation is user-initiated, so both must post userInitiated as true.
      const std::string answer = blocked ? stopped(address) : std::string(kLeftAlone);
      // Quoted with js_literal, unlike the links of the first table, because these addresses come
      // from elsewhere and may need escaping.
      EXPECT_EQ(watcher.click("[a({href: " + js_literal(address) + "})]"), answer)
          << host << ": a click on " << address;
      EXPECT_EQ(watcher.navigate(js_literal(address)), answer)
          << host << ": a navigation to " << address;
      left_alone += blocked ? 0 : 1;
    }
    // Without a minimum of addresses left alone, a script that stops everything could pass on a
    // table holding only blocked ones.
    EXPECT_GE(left_alone, 8) << "the table reaches both sides of the rule";
  }
}

}  // namespace
}  // namespace veltrano::gtk
