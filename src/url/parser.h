// The basic URL parser (https://url.spec.whatwg.org/#concept-basic-url-parser) on its own.
// parse_url puts the one-pass parse of plain http(s) URLs (plain_http.h) in front of it; the
// URL fuzzer calls both, to check that they agree.
#pragma once

#include <string_view>

#include "url/url.h"

namespace veltrano::url_internal {

// Parses `input` (at most 2^29 bytes, as parse_url ensures) into `url`, which must be empty
// (default-constructed). False on failure, `url` then holding no meaningful value.
bool basic_url_parse(std::string_view input, const Url* base, Url& url);

}  // namespace veltrano::url_internal
