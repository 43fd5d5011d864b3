#include "url/plain_http.h"

#include <algorithm>
#include <cstdint>

#include "url/character_sets.h"
#include "url/domain.h"
#include "url/host.h"
#include "url/ipv4.h"
#include "url/path.h"
#include "url/percent_encode.h"
#include "url/serializer.h"

namespace veltrano::url_internal {
namespace {

// What a byte means to the pass, as bits, so that the scan of each part tests one mask.
enum : std::uint8_t {
  kQueryEncode = 1 << 0,     // percent-encoded in a special URL's query
  kFragmentEncode = 1 << 1,  // percent-encoded in a fragment
  kRemoved = 1 << 2,         // tab, newline, CR: the basic parser removes them first
  kFragmentStart = 1 << 3,   // '#'
  kIpv6Byte = 1 << 4,        // inside brackets: hex digits, ':' and the '.' of an IPv4 tail
};

struct ByteClasses {
  std::uint8_t bits[256] = {};
  constexpr ByteClasses() {
    for (unsigned c = 0; c < 256; ++c) {
      const auto byte = static_cast<unsigned char>(c);
      std::uint8_t b = 0;
      if (kSpecialQuerySet.contains(byte)) b |= kQueryEncode;
      if (kFragmentSet.contains(byte)) b |= kFragmentEncode;
      if (c == '\t' || c == '\n' || c == '\r') b |= kRemoved;
      if (c == '#') b |= kFragmentStart;
      if (is_ascii_hex_digit(static_cast<char>(c)) || c == ':' || c == '.') b |= kIpv6Byte;
      bits[c] = b;
    }
  }
  std::uint8_t operator[](char c) const { return bits[static_cast<unsigned char>(c)]; }
};

constexpr ByteClasses kClasses;

// What ends a plain host once an upper-case letter, which is lower-cased, has been seen.
constexpr ByteSet kNotPlainOrUpperHostSet = kNotPlainHostSet.without_range('A', 'Z');

// The parts of the input, as positions in it, and what the serialisation changes in each.
struct Scan {
  SchemeType type = SchemeType::Http;
  std::size_t host_start = 0;
  std::size_t host_end = 0;
  std::size_t path_start = 0;  // the '/' of the path, or where the query or fragment begins
  std::size_t query_start = std::string_view::npos;     // the '?'
  std::size_t fragment_start = std::string_view::npos;  // the '#'
  std::int32_t port = -1;
  bool bracketed_host = false;
  bool rewrite_host = false;  // upper case
  bool rewrite_port = false;  // empty, a leading zero, or the scheme's default
  bool rewrite_path = false;  // a byte to percent-encode
  bool rewrite_query = false;
  bool rewrite_fragment = false;
  bool has_path = false;  // without one, the serialisation's path is "/"
  bool verbatim() const {
    return has_path && !bracketed_host && !rewrite_host && !rewrite_port && !rewrite_path &&
           !rewrite_query && !rewrite_fragment;
  }
};

class Scanner {
 public:
  explicit Scanner(std::string_view input) : input_(input) {}

  // False when the input is not plain.
  bool run(Scan& scan) {
    return scheme(scan) && host(scan) && port(scan) && path(scan) && query(scan) && fragment(scan);
  }

 private:
  std::size_t size() const { return input_.size(); }
  char at(std::size_t i) const { return i < size() ? input_[i] : '\0'; }
  bool at_end(std::size_t i) const { return i >= size(); }
  // The first position from `from` on whose byte has a bit of `mask`, or the end.
  std::size_t skip(std::size_t from, std::uint8_t mask) const {
    while (from < size() && (kClasses[input_[from]] & mask) == 0) ++from;
    return from;
  }

  bool scheme(Scan& scan) {
    if (input_.starts_with("https://")) {
      scan.type = SchemeType::Https;
      scan.host_start = 8;
    } else if (input_.starts_with("http://")) {
      scan.type = SchemeType::Http;
      scan.host_start = 7;
    } else {
      return false;
    }
    // Leading spaces and controls cannot come before "http"; trailing ones are trimmed.
    return static_cast<unsigned char>(input_.back()) > ' ';
  }

  bool host(Scan& scan) {
    std::size_t p = scan.host_start;
    if (at(p) == '[') {
      do {
        ++p;
      } while (p < size() && (kClasses[input_[p]] & kIpv6Byte) != 0);
      if (at(p) != ']') return false;
      scan.bracketed_host = true;
      scan.host_end = p + 1;
      return true;
    }
    p = kNotPlainHostSet.find_in(input_, p);
    if (p < size() && is_ascii_upper(input_[p])) {
      scan.rewrite_host = true;
      p = kNotPlainOrUpperHostSet.find_in(input_, p);
    }
    scan.host_end = p;
    const std::string_view text = input_.substr(scan.host_start, p - scan.host_start);
    if (text.empty()) return false;
    // A name whose last label starts with a digit may be an IPv4 address in one of its many
    // forms: only the form the serialisation gives back is plain. Such a label ends in a digit,
    // 'x' or a hex letter, which most names do not.
    std::string_view name = text;
    if (name.back() == '.') name.remove_suffix(1);
    if (name.empty() || !(is_ascii_hex_digit(name.back()) || name.back() == 'x')) return true;
    const std::size_t last_dot = name.rfind('.');
    const std::size_t last_label = last_dot == std::string_view::npos ? 0 : last_dot + 1;
    if (last_label < name.size() && is_ascii_digit(name[last_label])) {
      return !scan.rewrite_host && is_canonical_ipv4(text);
    }
    return true;
  }

  bool port(Scan& scan) {
    std::size_t p = scan.host_end;
    if (at(p) == ':') {
      const std::size_t digits = ++p;
      std::uint32_t value = 0;
      for (; p < size() && is_ascii_digit(input_[p]); ++p) {
        value = value * 10 + static_cast<std::uint32_t>(input_[p] - '0');
        if (value > 65535) return false;
      }
      if (p > digits) scan.port = static_cast<std::int32_t>(value);
      // The serialisation drops an empty or default port and leading zeros.
      scan.rewrite_port = p == digits || (input_[digits] == '0' && p > digits + 1) ||
                          static_cast<int>(value) == default_port(scan.type);
    }
    scan.path_start = p;
    const char c = at(p);
    return at_end(p) || c == '/' || c == '?' || c == '#';
  }

  bool path(Scan& scan) {
    std::size_t p = scan.path_start;
    scan.has_path = at(p) == '/';
    if (scan.has_path) {
      p = plain_segments_end(input_, p, true, scan.rewrite_path);
      if (!ends_path(input_, p)) return false;
      // Tabs and newlines would be encoded there, where the basic parser removes them first.
      if (scan.rewrite_path && has_removed_byte(scan.path_start, p)) return false;
    }
    if (at(p) == '?') scan.query_start = p;
    if (at(p) == '#') scan.fragment_start = p;
    return true;
  }

  bool has_removed_byte(std::size_t from, std::size_t to) const {
    return skip(from, kRemoved) < to;
  }

  bool query(Scan& scan) {
    if (scan.query_start == std::string_view::npos) return true;
    std::size_t p = scan.query_start + 1;
    for (;; ++p) {
      p = skip(p, kQueryEncode | kRemoved | kFragmentStart);
      if (at_end(p)) return true;
      const std::uint8_t bits = kClasses[input_[p]];
      if ((bits & kFragmentStart) != 0) {
        scan.fragment_start = p;
        return true;
      }
      if ((bits & kRemoved) != 0) return false;
      scan.rewrite_query = true;
    }
  }

  bool fragment(Scan& scan) {
    if (scan.fragment_start == std::string_view::npos) return true;
    for (std::size_t p = scan.fragment_start + 1;; ++p) {
      p = skip(p, kFragmentEncode | kRemoved);
      if (at_end(p)) return true;
      if ((kClasses[input_[p]] & kRemoved) != 0) return false;
      scan.rewrite_fragment = true;
    }
  }

  std::string_view input_;
};

}  // namespace

bool parse_plain_http(std::string_view input, Url& url) {
  // Most other inputs are told apart by their first byte, before any set-up.
  if (input.empty() || input[0] != 'h') return false;
  Scan scan;
  if (!Scanner(input).run(scan)) return false;
  UrlWriter writer(url);
  if (scan.verbatim()) {
    writer.write_whole_http(input, scan.type,
                            {.host_end = scan.host_end,
                             .path_start = scan.path_start,
                             .query_start = scan.query_start,
                             .fragment_start = scan.fragment_start,
                             .port = scan.port});
    writer.finish();
    return true;
  }
  // Something to rewrite: the parts one by one, each copied or percent-encoded in one call.
  const auto part = [&](std::size_t from, std::size_t to) {
    return input.substr(from, std::min(to, input.size()) - from);
  };
  std::string& out = writer.buffer();
  out.reserve(input.size() + 16);
  writer.write_scheme(scan.type == SchemeType::Https ? "https:" : "http:");
  writer.begin_authority();
  writer.begin_host();
  const std::string_view host = part(scan.host_start, scan.host_end);
  if (!(scan.bracketed_host ? append_host(out, host, true) : append_domain_host(out, host))) {
    url = Url{};  // left to the basic parser, which fails on the same host
    return false;
  }
  writer.end_host();
  if (scan.port >= 0) writer.write_port(static_cast<std::uint32_t>(scan.port));
  writer.begin_path();
  const std::size_t path_end = std::min(scan.query_start, scan.fragment_start);
  if (!scan.has_path) {
    out.push_back('/');
  } else if (scan.rewrite_path) {
    append_percent_encoded(out, part(scan.path_start, path_end), kPathSet);
  } else {
    out += part(scan.path_start, path_end);
  }
  if (scan.query_start != std::string_view::npos) {
    writer.begin_query();
    const std::string_view query = part(scan.query_start + 1, scan.fragment_start);
    if (scan.rewrite_query) {
      append_percent_encoded(out, query, kSpecialQuerySet);
    } else {
      out += query;
    }
  }
  if (scan.fragment_start != std::string_view::npos) {
    writer.begin_fragment();
    const std::string_view fragment = part(scan.fragment_start + 1, input.size());
    if (scan.rewrite_fragment) {
      append_percent_encoded(out, fragment, kFragmentSet);
    } else {
      out += fragment;
    }
  }
  writer.finish();
  return true;
}

}  // namespace veltrano::url_internal
