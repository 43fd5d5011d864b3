// Tells the web view's top-level navigations apart from those of its frames.
//
// WebKitGTK 2.50 asks the same navigation-policy question for the top-level document and for
// every frame inside it (an iframe's first load, about:blank and srcdoc frames included), and
// offers nothing that says which one is asking: no main-frame flag, no frame, the target name is
// empty for both, the type of a frame's load equals that of a script's `location.href = …`, and
// the web-process extension API has no per-frame navigation hook either. Only later events are
// certain: a response decision says whether it carries the top-level document, and redirects
// carry Sec-Fetch-Dest. Running the guard on every question would cancel third-party frames
// with a confirmation each, show a refusal notice for every about:blank frame, and start a
// watchdog for a same-host frame or a fragment link that no finished top-level load ever
// silences, replacing a working page by the recovery page. So the guard is asked:
//   - before anything is sent, when the navigation is certainly the document's own: one this
//     program started, one the user caused (a gesture, a link, a form, history), or a redirect
//     whose request is for a document;
//   - when the response arrives, for the rest (a script's navigation without a gesture, or a
//     frame's load), if the response turns out to be the top-level document's.
// Same-document navigations (a fragment of the current page) only scroll and are not asked
// about, and a frame's redirect neither. The cost: a link the user follows inside a frame is
// taken for a top-level one (a frame of the service reports its end when its response arrives),
// and a script's navigation without a gesture reaches the network before the guard refuses it;
// one that never gets a response (a mailto: link, an unreachable host) is never asked about.
#pragma once

#include <webkit/webkit.h>

#include <string>
#include <string_view>
#include <vector>

namespace veltrano::gtk {

enum class NavigationRoute { AskNow, AskAtResponse, PassOn };
enum class ResponseRoute {
  Proceed,        // nothing to ask
  AskGuard,       // a top-level document whose navigation was not asked about yet
  FrameAfterAll,  // an allowed "top-level" navigation was a frame's; its load has ended
};

class TopLevelNavigations {
 public:
  // A load that this program starts itself, about to be requested from the engine.
  void expect(std::string_view uri);
  NavigationRoute route(WebKitWebView* view, WebKitNavigationAction* action);
  // The guard allowed a navigation routed AskNow.
  void allowed(std::string_view uri) { allowed_ = uri; }

  ResponseRoute route_response(std::string_view uri, bool top_level_document);
  // A top-level load refused at its response ends with a failure report that is not a page
  // finishing; the next Finished is dropped.
  void refused_at_response() { drop_next_finish_ = true; }
  bool take_dropped_finish();

 private:
  // Own loads the engine has not asked about yet, oldest first: the engine asks about a load
  // after the next one may have been requested (the first page and the home page at start).
  std::vector<std::string> expected_;
  std::string allowed_;
  bool drop_next_finish_ = false;
};

}  // namespace veltrano::gtk
