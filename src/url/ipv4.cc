#include "url/ipv4.h"

#include "url/character_sets.h"

namespace veltrano::url_internal {
namespace {

// The last part of `input` split on '.', ignoring one trailing empty part.
std::string_view last_part(std::string_view input) {
  if (!input.empty() && input.back() == '.') input.remove_suffix(1);
  const std::size_t dot = input.rfind('.');
  return dot == std::string_view::npos ? input : input.substr(dot + 1);
}

// https://url.spec.whatwg.org/#ipv4-number-parser; values above 2^32 saturate, since any of them
// fails the range checks that follow.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  unsigned radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] | 0x20) == 'x') {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  constexpr std::uint64_t kSaturated = std::uint64_t{1} << 40;
  std::uint64_t value = 0;
  for (char c : input) {
    unsigned digit;
    if (radix == 16 && is_ascii_hex_digit(c)) {
      digit = static_cast<unsigned>(hex_digit_value(c));
    } else if (is_ascii_digit(c) && static_cast<unsigned>(c - '0') < radix) {
      digit = static_cast<unsigned>(c - '0');
    } else {
      return std::nullopt;
    }
    value = value * radix + digit;
    if (value > kSaturated) value = kSaturated;
  }
  return value;
}

}  // namespace

bool ends_in_a_number(std::string_view domain) {
  // Most names end in a letter that no number form can end in.
  if (domain.empty()) return false;
  const char final_char =
      domain.size() > 1 && domain.back() == '.' ? domain[domain.size() - 2] : domain.back();
  if (!is_ascii_hex_digit(final_char) && (final_char | 0x20) != 'x') return false;
  const std::string_view last = last_part(domain);
  // Both number forms (digits, or "0x" and hex digits) start with a digit; names seldom do.
  if (last.empty() || !is_ascii_digit(last[0])) return false;
  bool all_digits = true;
  for (char c : last) all_digits = all_digits && is_ascii_digit(c);
  if (all_digits) return true;
  // Apart from digits only, a number can only be 0x followed by hex digits.
  return parse_ipv4_number(last).has_value();
}

std::optional<std::uint32_t> parse_ipv4(std::string_view input) {
  if (!input.empty() && input.back() == '.') input.remove_suffix(1);
  std::uint64_t numbers[4];
  std::size_t count = 0;
  for (;;) {
    const std::size_t dot = input.find('.');
    if (count == 4) return std::nullopt;
    const auto number = parse_ipv4_number(input.substr(0, dot));
    if (!number) return std::nullopt;
    numbers[count++] = *number;
    if (dot == std::string_view::npos) break;
    input.remove_prefix(dot + 1);
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  const std::uint64_t last = numbers[count - 1];
  if (last >= (std::uint64_t{1} << (8 * (5 - count)))) return std::nullopt;
  std::uint64_t address = last;
  for (std::size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

bool is_canonical_ipv4(std::string_view host) {
  std::size_t parts = 0;
  std::size_t p = 0;
  for (;;) {
    unsigned value = 0;
    std::size_t digits = 0;
    for (; p < host.size() && is_ascii_digit(host[p]) && digits < 4; ++p, ++digits) {
      value = value * 10 + static_cast<unsigned>(host[p] - '0');
    }
    const bool number =
        digits > 0 && digits < 4 && value <= 255 && (digits == 1 || host[p - digits] != '0');
    if (!number || ++parts > 4) return false;
    if (p == host.size()) return parts == 4;
    if (host[p++] != '.') return false;
  }
}

void append_ipv4(std::string& out, std::uint32_t address) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 255);
    if (shift != 0) out.push_back('.');
  }
}

}  // namespace veltrano::url_internal
