// The code point sets of the URL Standard (https://url.spec.whatwg.org/#percent-encoded-bytes and
// #host-miscellaneous) as tables over bytes, so that a membership test is one load. Every byte of
// 0x80 and above belongs to every percent-encode set: a non-ASCII code point is always written as
// the percent-encoded bytes of its UTF-8 form.
#pragma once

#include <string_view>

namespace veltrano::url_internal {

class ByteSet {
 public:
  constexpr bool contains(unsigned char byte) const { return members_[byte]; }
  constexpr bool contains(char byte) const { return contains(static_cast<unsigned char>(byte)); }

  // The position of the first member byte of `text` from `from` on, or text.size(). Four bytes
  // are tested per step, their lookups joined with one branch.
  constexpr std::size_t find_in(std::string_view text, std::size_t from = 0) const {
    const auto member = [&](std::size_t i) {
      return static_cast<unsigned>(members_[static_cast<unsigned char>(text[i])]);
    };
    for (; from + 4 <= text.size(); from += 4) {
      if (member(from) | member(from + 1) | member(from + 2) | member(from + 3)) break;
    }
    while (from < text.size() && !member(from)) ++from;
    return from;
  }

  constexpr ByteSet with(std::string_view bytes) const {
    ByteSet result = *this;
    for (char byte : bytes) result.add(static_cast<unsigned char>(byte));
    return result;
  }
  constexpr ByteSet with_range(unsigned char first, unsigned char last) const {
    ByteSet result = *this;
    for (unsigned byte = first; byte <= last; ++byte) result.add(static_cast<unsigned char>(byte));
    return result;
  }
  constexpr ByteSet without(std::string_view bytes) const {
    ByteSet result = *this;
    for (char byte : bytes) result.remove(static_cast<unsigned char>(byte));
    return result;
  }
  constexpr ByteSet without_range(unsigned char first, unsigned char last) const {
    ByteSet result = *this;
    for (unsigned byte = first; byte <= last; ++byte) {
      result.remove(static_cast<unsigned char>(byte));
    }
    return result;
  }

 private:
  constexpr void add(unsigned char byte) { members_[byte] = true; }
  constexpr void remove(unsigned char byte) { members_[byte] = false; }
  bool members_[256] = {};
};

// https://url.spec.whatwg.org/#c0-control-percent-encode-set
inline constexpr ByteSet kC0ControlSet = ByteSet{}.with_range(0x00, 0x1F).with_range(0x7F, 0xFF);
// https://url.spec.whatwg.org/#fragment-percent-encode-set
inline constexpr ByteSet kFragmentSet = kC0ControlSet.with(" \"<>`");
// https://url.spec.whatwg.org/#query-percent-encode-set
inline constexpr ByteSet kQuerySet = kC0ControlSet.with(" \"#<>");
// https://url.spec.whatwg.org/#special-query-percent-encode-set
inline constexpr ByteSet kSpecialQuerySet = kQuerySet.with("'");
// https://url.spec.whatwg.org/#path-percent-encode-set
inline constexpr ByteSet kPathSet = kQuerySet.with("?^`{}");
// https://url.spec.whatwg.org/#userinfo-percent-encode-set
inline constexpr ByteSet kUserinfoSet = kPathSet.with("/:;=@[\\]|");

// https://url.spec.whatwg.org/#forbidden-host-code-point
inline constexpr ByteSet kForbiddenHostSet =
    ByteSet{}.with(std::string_view("\0\t\n\r #/:<>?@[\\]^|", 17));
// https://url.spec.whatwg.org/#forbidden-domain-code-point
inline constexpr ByteSet kForbiddenDomainSet =
    kForbiddenHostSet.with_range(0x00, 0x1F).with("%\x7F");

// Every byte but those of the usual host name (lower-case letters, digits, '-', '.', '_'): a
// name without them is its own serialisation.
inline constexpr ByteSet kNotPlainHostSet =
    ByteSet{}.with_range(0, 0xFF).without_range('a', 'z').without_range('0', '9').without("-._");

inline constexpr bool is_ascii_alpha(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
inline constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
inline constexpr bool is_ascii_hex_digit(char c) {
  return is_ascii_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
inline constexpr bool is_ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }
inline constexpr char to_ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c;
}
inline constexpr int hex_digit_value(char c) {
  return is_ascii_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

}  // namespace veltrano::url_internal
