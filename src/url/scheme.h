// The special schemes of the URL Standard (https://url.spec.whatwg.org/#special-scheme) and their
// default ports. Parsing and the port accessors branch on this closed set, so it is an enum.
#pragma once

#include <optional>
#include <string_view>

namespace veltrano::url_internal {

enum class SchemeType { NotSpecial, Http, Https, Ws, Wss, Ftp, File };

// `scheme` is already lower case.
SchemeType scheme_type(std::string_view scheme);

inline bool is_special(SchemeType type) { return type != SchemeType::NotSpecial; }

// nullopt for "file" and for schemes that are not special.
std::optional<int> default_port(SchemeType type);

}  // namespace veltrano::url_internal
