// The special schemes of the URL Standard (https://url.spec.whatwg.org/#special-scheme) and their
// default ports. Parsing and the port accessors branch on this closed set, so it is an enum,
// found once per parse and kept in the Url.
#pragma once

#include <optional>
#include <string_view>

namespace veltrano::url_internal {

enum class SchemeType : unsigned char { NotSpecial, Http, Https, Ws, Wss, Ftp, File };

// `scheme` is already lower case. The length picks the one or two names to compare with.
constexpr SchemeType scheme_type(std::string_view scheme) {
  switch (scheme.size()) {
    case 2:
      return scheme == "ws" ? SchemeType::Ws : SchemeType::NotSpecial;
    case 3:
      return scheme == "wss"   ? SchemeType::Wss
             : scheme == "ftp" ? SchemeType::Ftp
                               : SchemeType::NotSpecial;
    case 4:
      return scheme == "http"   ? SchemeType::Http
             : scheme == "file" ? SchemeType::File
                                : SchemeType::NotSpecial;
    case 5:
      return scheme == "https" ? SchemeType::Https : SchemeType::NotSpecial;
    default:
      return SchemeType::NotSpecial;
  }
}

constexpr bool is_special(SchemeType type) { return type != SchemeType::NotSpecial; }

// In the order of SchemeType; -1 for "file" and for schemes that are not special.
inline constexpr int kDefaultPorts[] = {-1, 80, 443, 80, 443, 21, -1};

// nullopt for "file" and for schemes that are not special.
constexpr std::optional<int> default_port(SchemeType type) {
  const int port = kDefaultPorts[static_cast<unsigned char>(type)];
  return port < 0 ? std::nullopt : std::optional<int>(port);
}

}  // namespace veltrano::url_internal
