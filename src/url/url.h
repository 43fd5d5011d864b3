// A URL parsed per the WHATWG URL Standard (https://url.spec.whatwg.org/). The value keeps its
// serialisation in one buffer and the components as offsets into it, so the accessors return
// views into href() and copying a Url copies one string.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrano {

class Url {
 public:
  // The serialisation (the JavaScript URL's href).
  std::string_view href() const;

  // Components, as the Standard defines them; "absent" and "empty" are told apart.
  std::string_view scheme() const;                 // lower case, without ':'
  std::string_view username() const;               // empty when none
  std::optional<std::string_view> password() const;  // nullopt when empty (none)
  std::optional<std::string_view> host() const;    // serialised host; nullopt for a null host
  std::optional<std::uint16_t> port() const;       // explicit, non-default port
  std::optional<std::uint16_t> port_or_default() const;  // port, else the scheme's default
  std::string_view path() const;                   // serialised path
  std::optional<std::string_view> query() const;   // without '?'; nullopt when null
  std::optional<std::string_view> fragment() const;  // without '#'; nullopt when null
  bool has_opaque_path() const;

  // The JavaScript URL getters.
  std::string_view protocol() const;  // scheme + ':'
  std::string_view host_and_port() const;  // "host"
  std::string_view hostname() const;
  std::string_view port_text() const;
  std::string_view pathname() const;
  std::string_view search() const;  // "" or "?query" ("" for an empty query too)
  std::string_view hash() const;    // "" or "#fragment" ("" for an empty fragment too)

  friend bool operator==(const Url& a, const Url& b) { return a.href() == b.href(); }

  // (private representation: see url.cc)
};

// Parses `input` as an absolute URL, or as a reference relative to `base`. nullopt on failure.
std::optional<Url> parse_url(std::string_view input, const Url* base = nullptr);

}  // namespace veltrano
