// Domain names in special URLs (https://url.spec.whatwg.org/#concept-domain-to-ascii and the
// domain steps of #concept-host-parser). An ASCII name is lower-cased in place and never reaches
// the IDNA code.
#pragma once

#include <string>
#include <string_view>

namespace veltrano::url_internal {

// Appends the serialised host for `domain` (already percent-decoded): the ASCII name, or an IPv4
// address when the name ends in a number. False on failure, with `out` as it was.
bool append_domain_host(std::string& out, std::string_view domain);

}  // namespace veltrano::url_internal
