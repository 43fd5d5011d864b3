// A URL parsed per the WHATWG URL Standard (https://url.spec.whatwg.org/). The value keeps its
// serialisation in one buffer and the components as offsets into it, so the accessors return
// views into href() and copying a Url copies one string.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrano {

namespace url_internal {
class UrlWriter;
}

class Url {
 public:
  // The serialisation (the JavaScript URL's href).
  std::string_view href() const { return href_; }

  // Components, as the Standard defines them; "absent" and "empty" are told apart.
  std::string_view scheme() const;                       // lower case, without ':'
  std::string_view username() const;                     // empty when none
  std::optional<std::string_view> password() const;      // nullopt when empty (none)
  std::optional<std::string_view> host() const;          // serialised host; nullopt for a null host
  std::optional<std::uint16_t> port() const;             // explicit, non-default port
  std::optional<std::uint16_t> port_or_default() const;  // port, else the scheme's default
  std::string_view path() const;                         // serialised path
  std::optional<std::string_view> query() const;         // without '?'; nullopt when null
  std::optional<std::string_view> fragment() const;      // without '#'; nullopt when null
  bool has_opaque_path() const { return opaque_path_; }

  // The JavaScript URL getters.
  std::string_view protocol() const;       // scheme + ':'
  std::string_view host_and_port() const;  // "host"
  std::string_view hostname() const;
  std::string_view port_text() const;
  std::string_view pathname() const;
  std::string_view search() const;  // "" or "?query" ("" for an empty query too)
  std::string_view hash() const;    // "" or "#fragment" ("" for an empty fragment too)

  friend bool operator==(const Url& a, const Url& b) { return a.href() == b.href(); }

 private:
  friend class url_internal::UrlWriter;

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
  bool has_host_ = false;
  bool opaque_path_ = false;
};

// Parses `input` as an absolute URL, or as a reference relative to `base`. nullopt on failure.
std::optional<Url> parse_url(std::string_view input, const Url* base = nullptr);

}  // namespace veltrano
