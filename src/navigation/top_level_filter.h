// Which top-level documents the main web view loads without asking first: the service's pages
// and the recovery page. An engine that cannot tell a top-level navigation from a frame's when it
// asks about it (WebKitGTK) enforces this rule before anything is sent, in the form it takes (a
// content-blocker rule list made from the patterns below); the loads it blocks come back as
// failures that carry their address, and those are the navigations the guard refuses. The
// patterns and the predicate below are one rule: what one lets through, the other does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "url/url.h"

namespace veltrano {

// The addresses let through, as regular expressions of the subset that content-blocker url
// filters and ECMAScript share, matched case-sensitively against the serialised URL: every
// https page of `service_host` on port 443, and the recovery page itself.
std::vector<std::string> top_level_document_patterns(std::string_view service_host);

// True exactly for the URLs that the patterns let through.
bool passes_top_level_filter(const Url& url);

// True when the rule would block a top-level load of the address: one that does not parse,
// or a URL that passes_top_level_filter refuses.
bool blocked_at_top_level(std::string_view address);

// True for a URL that only another program opens (mailto:, tel:; is_other_program_scheme),
// which no document of the view shows, top-level or in a frame. A navigation to it is a request
// to hand it over, whichever frame makes it, so an engine that cannot tell a frame's navigation
// from the top-level document's may still refuse it where it asks, before it starts a load that
// the filter would stop. False for an address that does not parse.
bool opens_in_another_program(std::string_view address);

// What the engine reports about a top-level load, once the filter is in place.
enum class TopLevelLoadReport {
  Requested,   // the document's request starts (after the filter let it through)
  Redirected,  // the request was redirected to the address (the filter checks it next)
  // The load of the address was refused (by the filter, or the engine's own policy), or stopped
  // before the engine started it (the link watcher stopped a click on a link to it).
  RefusedByEngine,
};

// Whether a report is a navigation for the guard: a request or redirect that the filter lets
// through (the guard starts the load's tracking), or a refused load that the filter would block
// (the guard refuses it). A redirect to an address the filter blocks is reported
// again, refused; a refused load that the filter lets through is not a navigation the guard refuses
// (a response turned into a download, say). Each navigation thus reaches the guard once per
// start or redirect. An address that does not parse reaches it never.
bool reaches_navigation_guard(TopLevelLoadReport report, std::string_view address);

}  // namespace veltrano
