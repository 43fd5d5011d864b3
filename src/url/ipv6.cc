/*
 * Turns IPv6 text into eight 16-bit pieces and back. parse_ipv6 fills the pieces from the left,
 * remembers where "::" stood and spreads them around that gap at the end. For a dotted tail it
 * lends its address and piece_index to parse_ipv4_tail. append_ipv6 sees only the pieces, so
 * different spellings of one address come out alike.
 */
#include "url/ipv6.h"

#include <utility>

#include "url/character_sets.h"

namespace veltrano::url_internal {
namespace {

// https://url.spec.whatwg.org/#concept-ipv6-parser, the steps for an IPv4 tail at `p`.
bool parse_ipv4_tail(std::string_view input, std::size_t p, Ipv6Address& address,
                     std::size_t& piece_index) {
  // Four numbers fill two pieces, so the tail can start no later than piece 6.
  if (piece_index > 6) return false;
  int numbers_seen = 0;
  while (p < input.size()) {
    if (numbers_seen > 0) {
      if (input[p] != '.' || numbers_seen >= 4) return false;
      ++p;
    }
    if (p >= input.size() || !is_ascii_digit(input[p])) return false;
    int piece = -1;
    while (p < input.size() && is_ascii_digit(input[p])) {
      const int digit = input[p] - '0';
      if (piece == 0) return false;  // a leading zero
      piece = piece < 0 ? digit : piece * 10 + digit;
      if (piece > 255) return false;
      ++p;
    }
    // Two numbers share a piece, the first in the high byte: 192 then 168 gives 0xC0A8.
    address[piece_index] = static_cast<std::uint16_t>(address[piece_index] * 0x100 + piece);
    ++numbers_seen;
    if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
  }
  return numbers_seen == 4;
}

}  // namespace

std::optional<Ipv6Address> parse_ipv6(std::string_view input) {
  Ipv6Address address{};
  std::size_t piece_index = 0;
  std::ptrdiff_t compress = -1;
  std::size_t p = 0;
  const auto at = [&](std::size_t i) { return i < input.size() ? input[i] : '\0'; };
  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    // The gap counts as one piece, so "::1" puts its 1 in piece 1 for now.
    compress = static_cast<std::ptrdiff_t>(++piece_index);
  }
  while (p < input.size()) {
    if (piece_index == 8) return std::nullopt;
    if (input[p] == ':') {
      if (compress >= 0) return std::nullopt;
      ++p;
      compress = static_cast<std::ptrdiff_t>(++piece_index);
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && p < input.size() && is_ascii_hex_digit(input[p])) {
      value = value * 16 + static_cast<unsigned>(hex_digit_value(input[p]));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      if (length == 0) return std::nullopt;
      // The digits just read as hex are read again as decimal, and the tail must run to the end of
      // the input.
      if (!parse_ipv4_tail(input, p - length, address, piece_index)) return std::nullopt;
      break;
    }
    if (at(p) == ':') {
      ++p;
      // A single ':' may not end the text: "1:" fails, while "1::" still has its second ':' here.
      if (p >= input.size()) return std::nullopt;
    } else if (p < input.size()) {
      return std::nullopt;
    }
    address[piece_index++] = static_cast<std::uint16_t>(value);
  }
  if (compress >= 0) {
    // Moves the pieces after the gap to the end, last one first: "1::2:3" has compress 2 and holds
    // 2 and 3 in pieces 2 and 3, and two swaps put them in 6 and 7.
    std::size_t swaps = piece_index - static_cast<std::size_t>(compress);
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[static_cast<std::size_t>(compress) + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return std::nullopt;
  }
  return address;
}

void append_ipv6(std::string& out, const Ipv6Address& address) {
  // The first longest run of two or more zero pieces is written as "::".
  std::size_t compress = 8;
  std::size_t best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    std::size_t end = i;
    while (end < 8 && address[end] == 0) ++end;
    if (end - i > best_length) {
      compress = i;
      best_length = end - i;
    }
    i = end == i ? i + 1 : end;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < 8; ++i) {
    if (i == compress) {
      // After an earlier piece its ':' is already written, so one more completes the "::".
      out += i == 0 ? "::" : ":";
      i += best_length - 1;
      continue;
    }
    const unsigned piece = address[i];
    bool leading = true;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (piece >> shift) & 15;
      // The last digit is written even when zero: piece 0 gives "0" and 0x00a0 gives "a0".
      if (leading && digit == 0 && shift != 0) continue;
      leading = false;
      out.push_back(kHex[digit]);
    }
    if (i != 7) out.push_back(':');
  }
}

}  // namespace veltrano::url_internal
