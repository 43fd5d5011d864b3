// The one-pass parse of a plain absolute http or https URL, the kind nearly every link is: the
// scheme in lower case, "//", a host of letters, digits, '-', '.' and '_' (or an IPv6 address in
// brackets), an optional port, then a path, query and fragment without dot segments,
// backslashes, tabs or newlines. One table-driven pass classifies such an input; when it is
// already its own serialisation, the usual case, it is copied once. Every other input is left to
// the basic URL parser, which gives the same result for each input accepted here (the URL fuzzer
// compares the two).
#pragma once

#include <string_view>

#include "url/url.h"

namespace veltrano::url_internal {

// Parses `input` into `url`, which must be empty (default-constructed), when it is a plain
// http(s) URL; false otherwise (the input may still be valid), `url` then left empty. A base
// makes no difference to such an input, so none is taken.
bool parse_plain_http(std::string_view input, Url& url);

}  // namespace veltrano::url_internal
