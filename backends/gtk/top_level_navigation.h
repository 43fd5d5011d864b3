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
// each reaches the guard once. Link preconnect is off: a click on a foreign link would
// otherwise open a connection (and look the name up) before the guard is asked.
#pragma once

#include <webkit/webkit.h>

#include <filesystem>
#include <memory>

#include "platform/platform.h"

namespace veltrano::gtk {

// The WebKitPolicyError code of a load that a content blocker refused, as WebKitGTK 2.50 gives
// it; the public enumeration has no name for it. The client relies on the error domain only;
// the end-to-end engine check pins the code, so that an engine update that changes how blocked
// loads are reported is noticed.
inline constexpr int kBlockedByContentBlocker = 104;

// The core's rule list, compiled by the engine in the background into a store under `folder`
// (compiling takes some 20 to 80 ms).
class TopLevelDocumentFilter {
 public:
  explicit TopLevelDocumentFilter(const std::filesystem::path& folder);
  // Waits for the compiled list, running the main loop meanwhile, and gives it to the view's
  // content manager; an error when the list could not be compiled. The view must load nothing
  // before.
  Status install(WebKitWebView* view);

 private:
  struct Compilation;
  std::shared_ptr<Compilation> compilation_;
};

// Switches the engine's link preconnect off; an error when this engine has no such feature.
Status disable_link_preconnect(WebKitSettings* settings);

// True for a failed top-level load that was a navigation the engine refused by policy.
bool refused_by_policy(const GError* error);

}  // namespace veltrano::gtk
