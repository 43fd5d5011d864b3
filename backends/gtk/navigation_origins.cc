/*
 * Keeps a short, bounded history of navigations in order of arrival, each copied out of WebKit's
 * action into strings and flags, and searches it backwards. Entries leave it by age or, for
 * redirects, when they are forgotten; a lookup removes nothing, so the same entry can be found
 * again.
 */
#include "navigation_origins.h"

#include <algorithm>
#include <utility>

#include "request_header.h"

namespace veltrano::gtk {
namespace {

// A page that starts navigations in a burst outruns its refusals; these are enough for the ones
// still under way.
constexpr std::size_t kKept = 16;

}  // namespace

NavigationOrigin origin_of(WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  return {.uri = uri != nullptr ? uri : "",
          .initiator = request_header(request, "Referer"),
          .gesture = webkit_navigation_action_is_user_gesture(action) != FALSE ? UserGesture::Yes
                                                                               : UserGesture::No,
          .redirect = webkit_navigation_action_is_redirect(action) != FALSE};
}

void NavigationOrigins::remember(NavigationOrigin origin) {
  // At kKept entries the oldest makes room, so the seventeenth navigation pushes out the first.
  if (kept_.size() == kKept) kept_.pop_front();
  kept_.push_back(std::move(origin));
}

template <typename Predicate>
std::optional<NavigationOrigin> NavigationOrigins::newest(Predicate matches) const {
  // Reverse iteration starts at the newest entry, so of two with the same address the later one
  // wins.
  const auto found = std::find_if(kept_.rbegin(), kept_.rend(), matches);
  if (found == kept_.rend()) return std::nullopt;
  return *found;
}

std::optional<NavigationOrigin> NavigationOrigins::find(std::string_view uri) const {
  return newest([uri](const NavigationOrigin& kept) { return kept.uri == uri; });
}

std::optional<NavigationOrigin> NavigationOrigins::newest_redirect() const {
  return newest([](const NavigationOrigin& kept) { return kept.redirect; });
}

void NavigationOrigins::forget_redirects() {
  std::erase_if(kept_, [](const NavigationOrigin& kept) { return kept.redirect; });
}

}  // namespace veltrano::gtk
