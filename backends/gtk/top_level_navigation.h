// How the main web view's top-level navigations reach the navigation guard before anything of
// them is sent.
//
// WebKitGTK asks the same navigation-policy question for the top-level document and for every
// frame, with nothing that tells them apart, so the guard cannot be asked there. Instead the
// view gets the core's content-blocker rule list, which the engine checks for every top-level
// document load before anything is sent: it lets the service's pages and the recovery page
// through and blocks the rest, frames never. The guard is asked:
//   - for a blocked load, when it fails with a WebKitPolicyError (the blocker's code, or the
//     engine's own refusal of a data: document), with the refused address;
//   - for a load the filter lets through, when the request of the view's main resource starts
//     and at each redirect (the load events are the top-level document's alone), so that the
//     tracking of every service load starts, a script's navigation included.
// The core decides which of these reports a navigation is (reaches_navigation_guard), so that
// each reaches the guard once. A plain click on a link of the top-level document to an address
// the filter blocks does not become a navigation at all: the core's link watcher, a script in a
// world of its own, stops it and posts the address, which reaches the guard as a refusal. Link
// preconnect is off: a click on a foreign link would
// otherwise open a connection (and look the name up) before the guard is asked. And the
// engine's start of navigations that the filter would block at the top level is paced
// (NavigationPacer), as each costs a web process.
#pragma once

#include <webkit/webkit.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "gobject_ptr.h"
#include "navigation_pacing.h"
#include "platform/platform.h"

namespace veltrano::gtk {

// The WebKitPolicyError code of a load that a content blocker refused, as WebKitGTK 2.50 gives
// it; the public enumeration has no name for it. The client relies on the error domain only;
// the end-to-end engine check pins the code, so that an engine update that changes how blocked
// loads are reported is noticed.
inline constexpr int kBlockedByContentBlocker = 104;

// The core's rule list, compiled by the engine in the background into a store under a folder
// (or loaded from there, which is quicker, when the rules are those of the last start) from the
// moment this is made, then given to a view's content manager.
class TopLevelDocumentFilter {
 public:
  struct Compilation;

  // Starts compiling; an error when the store's folder cannot be made.
  static Result<TopLevelDocumentFilter> compile(const std::filesystem::path& folder);

  // Once the list is compiled, adds it to the view's content manager and runs `done` on the main
  // loop, with success, or with the reason the list could not be compiled (the view then has
  // none); never inside this call, also when the engine has answered already. Called once, best
  // before the main loop runs again after compile(). The view must load nothing until `done` has
  // reported success.
  void install(WebKitWebView* view, std::function<void(const Result<void>&)> done);

 private:
  explicit TopLevelDocumentFilter(std::shared_ptr<Compilation> compilation)
      : compilation_(std::move(compilation)) {}
  std::shared_ptr<Compilation> compilation_;
};

// Runs the core's link watcher in each top-level document of the view and connects
// `on_stopped_link` to what it posts: an object with the stopped navigation's `url` (a string)
// and `userInitiated` (a boolean: the user's own click or navigation). Before the first load.
using StoppedLinkHandler = void (*)(WebKitUserContentManager*, JSCValue* message, gpointer data);
void watch_top_level_links(WebKitWebView* view, StoppedLinkHandler on_stopped_link, gpointer data);

// Switches the engine's link preconnect and DNS prefetch off, and checks that they are (an error
// when this engine cannot), and its navigation API on where it has one (a link's ping, which no
// setting stops any more, the rule list blocks): the
// link watcher then sees the top-level document's own navigations before they start. Without it the
// filter still refuses them, only later (see the link watcher).
Result<void> set_navigation_features(WebKitSettings* settings);

// Paces the navigations that the filter would block at the top level. The engine moves a
// navigation to another site into a web process of its own before the filter refuses it there,
// so a page that starts such navigations by the hundred a second (clicking links from a timer)
// made it start as many processes, until the display refused them clients and the engine
// ended the program. The navigation-policy question cannot tell a frame's navigation from the
// top-level document's, so frames are paced too: the first such question is answered at once,
// a few more within the pacing interval are kept and go ahead together when it ends (the frames
// of another site that a page adds together: each waits 250 ms at the most), and the rest are
// dropped, as is every one while they keep coming (NavigationPacing): a flood goes nowhere, and
// costs the engine nothing that stays. Only the newest of a document's kept navigations still
// goes anywhere; the engine has cancelled the others.
//
// In the engine any navigation that the page starts cancels a load that the client started
// (the user's F5 or Home, the recovery page) until its response is in, and a flooding page
// starts one every few milliseconds. So while the pacer drops a flood, the page's timers are
// ended and its scripts held from the start of such a load until its response is in or the load
// ends (30 s at the most: a load within the document ends without either): the user can always
// leave the page. Only then: an ordinary page keeps its timers and unload handlers.
class NavigationPacer {
 public:
  NavigationPacer() = default;
  NavigationPacer(const NavigationPacer&) = delete;
  NavigationPacer& operator=(const NavigationPacer&) = delete;
  ~NavigationPacer();  // the kept questions are dropped unanswered; held scripts run again

  // False when the navigation may go ahead now; true when the pacer has taken the question: kept
  // and answered later, or ignored at once.
  bool keep(WebKitPolicyDecision* decision);
  // The client refused a navigation at once that the pacer would have paced: a page that floods
  // the engine with those floods all the same, for own_load_starting().
  void refused_at_once() { pacing_.refused(g_get_monotonic_time()); }

  // Follows the view's loads for own_load_starting(); before the first load, and before any other
  // handler of the view's policy questions (one may end their emission).
  void watch(WebKitWebView* view);
  // The client is about to start a load of its own in the view.
  void own_load_starting();

 private:
  static gboolean release(gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, char*, GError*, gpointer self);
  void resume_scripts();
  static gboolean scripts_held_too_long(gpointer self);

  NavigationPacing pacing_;
  std::vector<GObjectPtr<WebKitPolicyDecision>> kept_;
  guint timer_ = 0;
  GObjectPtr<WebKitWebView> view_;
  bool scripts_held_ = false;
  guint hold_timer_ = 0;
};

// The error domain in which WebKitGTK 2.50 refuses a redirect to an ftp: address ("FTP URLs are
// disabled"), before anything of it is sent; the end-to-end engine check pins it.
inline constexpr const char* kEngineInternalErrorDomain = "WebKitInternal";

// True for a failed top-level load that was a navigation the engine refused by policy.
bool refused_by_policy(const GError* error);

// True for a top-level load that the engine refused before anything of it was sent: the rule
// list blocked it (or a redirect of it), or the engine itself refused where it led. Always a
// refusal the user is told of, whatever address the engine reports with it.
bool refused_before_sending(const GError* error);

}  // namespace veltrano::gtk
