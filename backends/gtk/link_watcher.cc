#include "link_watcher.h"

#include "navigation/top_level_filter.h"
#include "text/json_string.h"
#include "veltrano/config/app_settings.h"

namespace veltrano::gtk {
namespace {

// The script after its list of patterns. A click is the link's when no element with an
// activation of its own (a button inside the link, say) comes first on the event's path; the
// link navigates its own document when its target (or the document's base target) names it; a
// click with a modifier key may open a window or save the target instead, which the engine asks
// about on its own paths. The listener is the window's, added at document start, in the bubbling
// phase: the handlers on the page's elements and its document run before it, so that one taking
// the click over (preventDefault) is left to do so, and a click whose propagation one of them
// stops goes the engine's way, to the filter. Click listeners that the page adds to the window
// itself run after it, and find a click it stopped already default-prevented.
constexpr std::string_view kScriptBody = R"js(].map((pattern) => new RegExp(pattern));
  const HTML = 'http://www.w3.org/1999/xhtml';
  const SVG = 'http://www.w3.org/2000/svg';
  const XLINK = 'http://www.w3.org/1999/xlink';
  const ACTIVATED_ON_THEIR_OWN = ['button', 'input', 'label', 'select', 'textarea', 'summary'];
  const OWN_DOCUMENT_TARGETS = ['', '_self', '_parent', '_top'];
  const isLink = (node) => node.localName === 'a'
      ? node.namespaceURI === HTML || node.namespaceURI === SVG
      : node.localName === 'area' && node.namespaceURI === HTML;

  function activatedLink(event) {
    for (const node of event.composedPath()) {
      if (node.nodeType !== 1) continue;
      if (isLink(node)) {
        const href = node.getAttribute('href') ??
            (node.namespaceURI === SVG ? node.getAttributeNS(XLINK, 'href') : null);
        if (href !== null) return {node, href};
      } else if (node.namespaceURI === HTML && ACTIVATED_ON_THEIR_OWN.includes(node.localName)) {
        return null;
      }
    }
    return null;
  }

  function target(node) {
    const own = node.getAttribute('target');
    if (own !== null) return own;
    const base = document.querySelector('base[target]');
    return base !== null ? base.getAttribute('target') : '';
  }

  // A link to a part of this document scrolls to it; no load, nothing the filter sees.
  const withinDocument = (url) =>
      url.includes('#') && url.split('#')[0] === document.URL.split('#')[0];

  function address({node, href}) {
    try {
      return node.namespaceURI === HTML ? new URL(node.href).href : new URL(href, node.baseURI).href;
    } catch {
      return null;  // no navigation either
    }
  }

  addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.ctrlKey || event.shiftKey ||
        event.altKey || event.metaKey) {
      return;
    }
    const link = activatedLink(event);
    if (link === null || link.node.hasAttribute('download') || link.node.isContentEditable ||
        !OWN_DOCUMENT_TARGETS.includes(target(link.node).toLowerCase())) {
      return;
    }
    const url = address(link);
    if (url === null || url.startsWith('javascript:') || withinDocument(url) ||
        passes.some((p) => p.test(url))) {
      return;
    }
    event.preventDefault();
    post.postMessage({url, userInitiated: event.isTrusted});
  });

  // Where the engine has the navigation API, the document's own navigations that are no click
  // (a script's location, a form, a meta refresh) are announced before they start; the same
  // rule stops them. Left to the engine: what the page may not cancel, a traversal (Back must
  // always work), a reload, a download and a change within this document. Navigations that
  // another origin's document starts, and redirects, are never announced: the filter sees them.
  // Unlike the click, in the capture phase: at its target the event goes to the capture listeners
  // first, in the order they were added, and this one, added at document start, comes before any
  // of the page's, so that none can stop the event before it gets here; the navigation that a
  // page stops would cost the engine a web process for the other site.
  if (typeof navigation === 'object' && navigation !== null) {
    navigation.addEventListener('navigate', (event) => {
      if (!event.cancelable || event.defaultPrevented || event.downloadRequest !== null ||
          event.destination.sameDocument ||
          !(event.navigationType === 'push' || event.navigationType === 'replace')) {
        return;
      }
      const url = event.destination.url;
      if (passes.some((p) => p.test(url))) return;
      event.preventDefault();
      post.postMessage({url, userInitiated: event.userInitiated});
    }, {capture: true});
  }
})();
)js";

}  // namespace

std::string top_level_link_watcher_script(std::string_view service_host) {
  std::string script = "(() => {\n  'use strict';\n  const post = window.webkit.messageHandlers[";
  append_json_string(script, kLinkWatcherMessage);
  script += "];\n  const passes = [";
  bool first = true;
  for (const std::string& pattern : top_level_document_patterns(service_host)) {
    if (!first) script += ", ";
    append_json_string(script, pattern);
    first = false;
  }
  script += kScriptBody;
  return script;
}

std::string top_level_link_watcher_script() {
  return top_level_link_watcher_script(config::kServiceHost);
}

}  // namespace veltrano::gtk
