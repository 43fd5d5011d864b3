// The host parser (https://url.spec.whatwg.org/#concept-host-parser): an IPv6 address in
// brackets, a domain or IPv4 address for special schemes, an opaque host for the others.
#pragma once

#include <string>
#include <string_view>

namespace veltrano::url_internal {

// Appends the serialised host for `input` to `out`. False on failure, with `out` as it was.
bool append_host(std::string& out, std::string_view input, bool special);

}  // namespace veltrano::url_internal
