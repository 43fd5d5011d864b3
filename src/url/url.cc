/*
 * Answers questions about a parsed URL by arithmetic on its stored offsets. The text accessors cut
 * a substring out of href() and change nothing, so their views stay valid only while the Url lives
 * and its buffer is left alone. Some getters build on others: search() and hash() ask query() and
 * fragment() first, then widen the cut to take in the leading '?' or '#'.
 */
#include "url/url.h"

#include "url/scheme.h"

namespace veltrano {

std::string_view Url::scheme() const { return href().substr(0, scheme_end_); }

std::string_view Url::username() const {
  return href().substr(username_start_, username_end_ - username_start_);
}

std::optional<std::string_view> Url::password() const {
  if (username_end_ == host_start_ || href_[username_end_] != ':') return std::nullopt;
  return href().substr(username_end_ + 1, host_start_ - 1 - (username_end_ + 1));
}

std::optional<std::string_view> Url::host() const {
  if (!has_host_) return std::nullopt;
  return hostname();
}

std::optional<std::uint16_t> Url::port() const {
  if (port_ == kNoPort) return std::nullopt;
  return static_cast<std::uint16_t>(port_);
}

std::optional<std::uint16_t> Url::port_or_default() const {
  if (port_ != kNoPort) return static_cast<std::uint16_t>(port_);
  const auto fallback = url_internal::default_port(url_internal::scheme_type(scheme()));
  if (!fallback) return std::nullopt;
  return static_cast<std::uint16_t>(*fallback);
}

std::string_view Url::path() const {
  // The query comes before the fragment, so it has to be tested first. In "a:b?c#d" the '?' is at
  // 3 and the '#' at 5, and the path ends at 3.
  const std::uint32_t end = query_start_ != kAbsent      ? query_start_
                            : fragment_start_ != kAbsent ? fragment_start_
                                                         : static_cast<std::uint32_t>(href_.size());
  return href().substr(path_start_, end - path_start_);
}

std::optional<std::string_view> Url::query() const {
  if (query_start_ == kAbsent) return std::nullopt;
  const std::uint32_t end =
      fragment_start_ != kAbsent ? fragment_start_ : static_cast<std::uint32_t>(href_.size());
  return href().substr(query_start_ + 1, end - query_start_ - 1);
}

std::optional<std::string_view> Url::fragment() const {
  if (fragment_start_ == kAbsent) return std::nullopt;
  return href().substr(fragment_start_ + 1);
}

std::string_view Url::protocol() const { return href().substr(0, scheme_end_ + 1); }

std::string_view Url::host_and_port() const {
  // Without a host, "/." may stand between host_end_ and path_start_, and the cut below would
  // return it.
  if (!has_host_) return {};
  return href().substr(host_start_, path_start_ - host_start_);
}

std::string_view Url::hostname() const {
  return href().substr(host_start_, host_end_ - host_start_);
}

std::string_view Url::port_text() const {
  if (port_ == kNoPort) return {};
  return href().substr(host_end_ + 1, path_start_ - host_end_ - 1);
}

std::string_view Url::pathname() const { return path(); }

std::string_view Url::search() const {
  const auto text = query();
  if (!text || text->empty()) return {};
  return href().substr(query_start_, text->size() + 1);
}

std::string_view Url::hash() const {
  const auto text = fragment();
  if (!text || text->empty()) return {};
  return href().substr(fragment_start_);
}

}  // namespace veltrano
