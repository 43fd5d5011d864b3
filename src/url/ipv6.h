// IPv6 addresses in hosts (https://url.spec.whatwg.org/#concept-ipv6-parser and
// #concept-ipv6-serializer): "::" compression and an embedded IPv4 tail on input; the shortest
// form, lower case, with the first longest run of zero pieces compressed, on output.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrano::url_internal {

using Ipv6Address = std::array<std::uint16_t, 8>;

// `input` is the text between '[' and ']'.
std::optional<Ipv6Address> parse_ipv6(std::string_view input);

// Appends the address without brackets.
void append_ipv6(std::string& out, const Ipv6Address& address);

}  // namespace veltrano::url_internal
