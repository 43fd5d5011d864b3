#include "top_level_navigation.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <utility>

namespace veltrano::gtk {

namespace {

// Loads superseded before the engine asked about them are forgotten after this many more.
constexpr std::size_t kExpectedLoads = 4;

std::string_view without_fragment(std::string_view uri) { return uri.substr(0, uri.find('#')); }

// The engine only scrolls for a link to a fragment of the document it shows.
bool same_document(WebKitWebView* view, WebKitNavigationAction* action, std::string_view uri) {
  const char* current = webkit_web_view_get_uri(view);
  const auto type = webkit_navigation_action_get_navigation_type(action);
  return current != nullptr && uri.find('#') != std::string_view::npos &&
         without_fragment(uri) == without_fragment(current) &&
         (type == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED || type == WEBKIT_NAVIGATION_TYPE_OTHER ||
          type == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD);
}

}  // namespace

void TopLevelNavigations::expect(std::string_view uri) {
  if (expected_.size() == kExpectedLoads) expected_.erase(expected_.begin());
  expected_.emplace_back(uri);
}

NavigationRoute TopLevelNavigations::route(WebKitWebView* view, WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const std::string_view uri = webkit_uri_request_get_uri(request);
  if (const auto own = std::find(expected_.begin(), expected_.end(), uri); own != expected_.end()) {
    expected_.erase(expected_.begin(), own + 1);  // earlier ones were superseded
    return NavigationRoute::AskNow;
  }
  if (same_document(view, action, uri)) return NavigationRoute::PassOn;
  if (webkit_navigation_action_is_redirect(action)) {
    SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
    const char* destination =
        headers != nullptr ? soup_message_headers_get_one(headers, "Sec-Fetch-Dest") : nullptr;
    if (destination == nullptr) return NavigationRoute::AskAtResponse;
    return std::string_view(destination) == "document" ? NavigationRoute::AskNow
                                                       : NavigationRoute::PassOn;
  }
  if (webkit_navigation_action_is_user_gesture(action) ||
      webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_OTHER) {
    return NavigationRoute::AskNow;
  }
  return NavigationRoute::AskAtResponse;
}

ResponseRoute TopLevelNavigations::route_response(std::string_view uri, bool top_level_document) {
  const bool was_allowed = !allowed_.empty() && uri == allowed_;
  if (was_allowed) allowed_.clear();
  if (top_level_document) return was_allowed ? ResponseRoute::Proceed : ResponseRoute::AskGuard;
  return was_allowed ? ResponseRoute::FrameAfterAll : ResponseRoute::Proceed;
}

bool TopLevelNavigations::take_dropped_finish() { return std::exchange(drop_next_finish_, false); }

}  // namespace veltrano::gtk
