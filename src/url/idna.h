// UTS #46 ToASCII as the URL Standard's "domain to ASCII" applies it
// (https://url.spec.whatwg.org/#concept-domain-to-ascii): nontransitional processing with
// CheckBidi and CheckJoiners, without CheckHyphens, STD3 rules or DNS length checks. Only names
// with a non-ASCII code point come here; one file per platform
// provides it (ICU on Linux, the system's IDNA on Windows).
#pragma once

#include <string>
#include <string_view>

namespace veltrano::url_internal {

// Appends the ASCII form of `domain` (UTF-8) to `out`; false when UTS #46 reports an error.
bool uts46_to_ascii(std::string_view domain, std::string& out);

// False where the system lacks the IDNA library (Windows before 1903, Wine): there every name
// with a non-ASCII code point fails to parse.
bool uts46_available();

}  // namespace veltrano::url_internal
