// Percent-encoding and -decoding of bytes (https://url.spec.whatwg.org/#percent-encoded-bytes).
// The input is taken as UTF-8 already, so encoding a code point is encoding each of its bytes.
#pragma once

#include <string>
#include <string_view>

#include "url/character_sets.h"

namespace veltrano::url_internal {

// Appends `input` to `out`, each byte of `set` as "%XX" (upper-case hex digits).
void append_percent_encoded(std::string& out, std::string_view input, const ByteSet& set);

// Appends `input` to `out` with every "%XX" (two hex digits) replaced by its byte.
void append_percent_decoded(std::string& out, std::string_view input);

}  // namespace veltrano::url_internal
