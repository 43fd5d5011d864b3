// The basic URL parser (https://url.spec.whatwg.org/#concept-basic-url-parser) on its own.
// parse_url puts the one-pass parse of plain http(s) URLs (plain_http.h) in front of it; the
// URL fuzzer calls both, to check that they agree.
#pragma once

#include <optional>
#include <string_view>

#include "url/url.h"

namespace veltrano::url_internal {

// `input` of at most 2^29 bytes, as parse_url ensures.
std::optional<Url> basic_url_parse(std::string_view input, const Url* base);

}  // namespace veltrano::url_internal
