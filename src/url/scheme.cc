/*
 * Matches a scheme name against the special ones, then maps the resulting type to a port.
 */
#include "url/scheme.h"

namespace veltrano::url_internal {

// The comparison is exact, so "HTTP" would come out as NotSpecial.
SchemeType scheme_type(std::string_view scheme) {
  if (scheme == "https") return SchemeType::Https;
  if (scheme == "http") return SchemeType::Http;
  if (scheme == "wss") return SchemeType::Wss;
  if (scheme == "ws") return SchemeType::Ws;
  if (scheme == "ftp") return SchemeType::Ftp;
  if (scheme == "file") return SchemeType::File;
  return SchemeType::NotSpecial;
}

std::optional<int> default_port(SchemeType type) {
  switch (type) {
    case SchemeType::Http:
    case SchemeType::Ws:
      return 80;
    case SchemeType::Https:
    case SchemeType::Wss:
      return 443;
    case SchemeType::Ftp:
      return 21;
    // Both share the empty result, so callers must test it before using the port.
    case SchemeType::File:
    case SchemeType::NotSpecial:
      break;
  }
  return std::nullopt;
}

}  // namespace veltrano::url_internal
