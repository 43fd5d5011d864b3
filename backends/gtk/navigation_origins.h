// Who started the navigations that the engine refuses later. WebKitGTK asks about every
// navigation of the view before it starts, with its request (and the initiator's Referer) and
// whether the user's gesture started it; the refusal comes later, carrying nothing but an
// address. What the question told is kept here for the refusal, for the newest navigations whose
// address the top-level filter blocks (frames' navigations among them: the question does not
// tell them apart).
#pragma once

#include <webkit/webkit.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace veltrano::gtk {

struct NavigationOrigin {
  std::string uri;
  std::string initiator;  // the request's Referer; empty when it has none
  UserGesture gesture = UserGesture::Unknown;
  bool redirect = false;
};

NavigationOrigin origin_of(WebKitNavigationAction* action);

class NavigationOrigins {
 public:
  void remember(NavigationOrigin origin);
  // The newest one for `uri`; nullopt when none was kept.
  std::optional<NavigationOrigin> find(std::string_view uri) const;
  // The newest redirect kept since forget_redirects().
  std::optional<NavigationOrigin> newest_redirect() const;
  // A new top-level load started: earlier redirects were not its own.
  void forget_redirects();

 private:
  template <typename Predicate>
  std::optional<NavigationOrigin> newest(Predicate matches) const;

  std::deque<NavigationOrigin> kept_;  // newest last
};

}  // namespace veltrano::gtk
