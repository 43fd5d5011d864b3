// IPv4 addresses in hosts (https://url.spec.whatwg.org/#concept-ipv4-parser): every number form a
// browser accepts (decimal, octal with a leading 0, hex with 0x; one to four parts).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrano::url_internal {

// https://url.spec.whatwg.org/#ends-in-a-number-checker
bool ends_in_a_number(std::string_view domain);

std::optional<std::uint32_t> parse_ipv4(std::string_view input);

// Whether `host` is four decimal numbers of 0 to 255 without leading zeros, joined by dots: the
// form in which append_ipv4 writes an address, so such a host serialises as itself.
bool is_canonical_ipv4(std::string_view host);

void append_ipv4(std::string& out, std::uint32_t address);

}  // namespace veltrano::url_internal
