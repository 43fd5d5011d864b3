// A URL parsed per the WHATWG URL Standard (https://url.spec.whatwg.org/). The value keeps its
// serialisation in one buffer and the components as offsets into it, so the accessors return
// views into href() and copying a Url copies one string.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "url/scheme.h"

namespace veltrano {

namespace url_internal {
class UrlWriter;
}

class Url {
 public:
  // The serialisation (the JavaScript URL's href).
  std::string_view href() const { return href_; }

  // Components, as the Standard defines them; "absent" and "empty" are told apart. Each is a view
  // into href(), defined here so that a caller's test of a component compiles to a compare or
  // two on the offsets.
  std::string_view scheme() const { return slice(0, scheme_end_); }  // lower case, without ':'
  std::string_view username() const { return slice(username_start_, username_end_); }
  std::optional<std::string_view> password() const {  // nullopt when empty (none)
    if (username_end_ == host_start_ || href_[username_end_] != ':') return std::nullopt;
    return slice(username_end_ + 1, host_start_ - 1);
  }
  std::optional<std::string_view> host() const {  // serialised host; nullopt for a null host
    if (!has_host_) return std::nullopt;
    return hostname();
  }
  std::optional<std::uint16_t> port() const {  // explicit, non-default port
    if (port_ == kNoPort) return std::nullopt;
    return static_cast<std::uint16_t>(port_);
  }
  std::optional<std::uint16_t> port_or_default() const {  // port, else the scheme's default
    if (port_ != kNoPort) return static_cast<std::uint16_t>(port_);
    const auto fallback = url_internal::default_port(scheme_type_);
    if (!fallback) return std::nullopt;
    return static_cast<std::uint16_t>(*fallback);
  }
  std::string_view path() const { return slice(path_start_, path_end()); }  // serialised path
  std::optional<std::string_view> query() const {  // without '?'; nullopt when null
    if (query_start_ == kAbsent) return std::nullopt;
    return slice(query_start_ + 1, fragment_start_ != kAbsent ? fragment_start_ : size());
  }
  std::optional<std::string_view> fragment() const {  // without '#'; nullopt when null
    if (fragment_start_ == kAbsent) return std::nullopt;
    return slice(fragment_start_ + 1, size());
  }
  bool has_opaque_path() const { return opaque_path_; }

  // The JavaScript URL getters.
  std::string_view protocol() const { return slice(0, scheme_end_ + 1); }  // scheme + ':'
  std::string_view host_and_port() const {                                 // "host"
    return has_host_ ? slice(host_start_, path_start_) : std::string_view{};
  }
  std::string_view hostname() const { return slice(host_start_, host_end_); }
  std::string_view port_text() const {
    return port_ == kNoPort ? std::string_view{} : slice(host_end_ + 1, path_start_);
  }
  std::string_view pathname() const { return path(); }
  std::string_view search() const {  // "" or "?query" ("" for an empty query too)
    const std::uint32_t end = fragment_start_ != kAbsent ? fragment_start_ : size();
    return query_start_ == kAbsent || end == query_start_ + 1 ? std::string_view{}
                                                              : slice(query_start_, end);
  }
  std::string_view hash() const {  // "" or "#fragment" ("" for an empty fragment too)
    return fragment_start_ == kAbsent || size() == fragment_start_ + 1
               ? std::string_view{}
               : slice(fragment_start_, size());
  }

  friend bool operator==(const Url& a, const Url& b) { return a.href() == b.href(); }

 private:
  friend class url_internal::UrlWriter;

  std::uint32_t size() const { return static_cast<std::uint32_t>(href_.size()); }
  std::string_view slice(std::uint32_t from, std::uint32_t to) const {
    return std::string_view(href_.data() + from, to - from);
  }
  std::uint32_t path_end() const {
    return query_start_ != kAbsent      ? query_start_
           : fragment_start_ != kAbsent ? fragment_start_
                                        : size();
  }

  static constexpr std::uint32_t kAbsent = UINT32_MAX;
  static constexpr std::int32_t kNoPort = -1;

  // href_ is  scheme ":" ["//" [username [":" password] "@"] host [":" port]] ["/."] path
  //           ["?" query] ["#" fragment];  each offset marks where its part begins.
  std::string href_;
  std::uint32_t scheme_end_ = 0;      // the ':' after the scheme
  std::uint32_t username_start_ = 0;  // after "//", or after ':' without a host
  std::uint32_t username_end_ = 0;    // the ':' before a password, the '@', or host_start_
  std::uint32_t host_start_ = 0;
  std::uint32_t host_end_ = 0;  // the ':' before a port, or where the path (or "/.") begins
  std::uint32_t path_start_ = 0;
  std::uint32_t query_start_ = kAbsent;     // the '?'
  std::uint32_t fragment_start_ = kAbsent;  // the '#'
  std::int32_t port_ = kNoPort;
  url_internal::SchemeType scheme_type_ = url_internal::SchemeType::NotSpecial;
  bool has_host_ = false;
  bool opaque_path_ = false;
};

// Parses `input` as an absolute URL, or as a reference relative to `base`. nullopt on failure.
std::optional<Url> parse_url(std::string_view input, const Url* base = nullptr);

}  // namespace veltrano
