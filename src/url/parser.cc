// The basic URL parser (https://url.spec.whatwg.org/#concept-basic-url-parser), without state
// override (no setters use it). The states are the Standard's; where a state would collect a
// buffer code point by code point, it takes the whole run of the input at once, which reads the
// same code points in the same order.
#include <cstdint>
#include <cstring>
#include <string>

#include "url/character_sets.h"
#include "url/host.h"
#include "url/parser.h"
#include "url/path.h"
#include "url/percent_encode.h"
#include "url/plain_http.h"
#include "url/scheme.h"
#include "url/serializer.h"
#include "url/url.h"

namespace veltrano {
namespace {

using url_internal::SchemeType;

enum class State {
  SchemeStart,
  Scheme,
  NoScheme,
  SpecialRelativeOrAuthority,
  PathOrAuthority,
  Relative,
  RelativeSlash,
  SpecialAuthoritySlashes,
  SpecialAuthorityIgnoreSlashes,
  Authority,
  Host,
  Port,
  File,
  FileSlash,
  FileHost,
  PathStart,
  Path,
  OpaquePath,
  Query,
  Fragment,
};

constexpr int kEof = -1;
// What std::string holds without allocating, in the standard libraries this builds with.
constexpr std::size_t kInlineCapacity = 15;

using url_internal::ByteSet;
constexpr ByteSet kAuthorityEnds = ByteSet{}.with("/?#");
constexpr ByteSet kSpecialAuthorityEnds = kAuthorityEnds.with("\\");
constexpr ByteSet kAuthorityEndsOrAt = kAuthorityEnds.with("@");
constexpr ByteSet kSpecialAuthorityEndsOrAt = kSpecialAuthorityEnds.with("@");
constexpr ByteSet kHostEndsOrBrackets = kAuthorityEnds.with(":[]");
constexpr ByteSet kSpecialHostEndsOrBrackets = kSpecialAuthorityEnds.with(":[]");
constexpr ByteSet kFileHostEnds = kSpecialAuthorityEnds;
constexpr ByteSet kQueryEnds = ByteSet{}.with("#");
constexpr ByteSet kOpaquePathEnds = ByteSet{}.with("?#");
constexpr ByteSet kNotSchemeCodePoints = ByteSet{}
                                             .with_range(0, 0xFF)
                                             .without_range('a', 'z')
                                             .without_range('A', 'Z')
                                             .without_range('0', '9')
                                             .without("+-.");
constexpr ByteSet kTabOrNewline = ByteSet{}.with("\t\n\r");

bool is_c0_control_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Whether `input` has a byte up to '\r' (so maybe a tab or newline, which are rare): eight bytes
// at a time, with the "has a byte less than n" test on a 64-bit word.
bool may_hold_tab_or_newline(std::string_view input) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  std::size_t i = 0;
  for (; i + 8 <= input.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, input.data() + i, 8);
    if (((word - kOnes * ('\r' + 1)) & ~word & kHighBits) != 0) return true;
  }
  for (; i < input.size(); ++i) {
    if (static_cast<unsigned char>(input[i]) <= '\r') return true;
  }
  return false;
}

bool is_scheme_code_point(int c) {
  return c != kEof && !kNotSchemeCodePoints.contains(static_cast<unsigned char>(c));
}

class Parser {
 public:
  Parser(std::string_view input, const Url* base, Url& url)
      : input_(input), base_(base), writer_(url) {
    // Room for the usual result, so that the buffer is allocated once: what the base lends,
    // the input, and a few characters the parser adds ("/", a drive letter's ':'). A short
    // result is left to the string, which holds 15 bytes inline and then allocates once for 30:
    // so a short URL, and an input that fails early, allocate nothing.
    const std::size_t expected = input.size() + (base != nullptr ? base->href().size() : 0) + 8;
    if (expected > 2 * kInlineCapacity) writer_.buffer().reserve(expected);
  }

  bool run();  // false on failure

 private:
  int at(std::ptrdiff_t i) const {
    return i < size() ? static_cast<unsigned char>(input_[static_cast<std::size_t>(i)]) : kEof;
  }
  std::ptrdiff_t size() const { return static_cast<std::ptrdiff_t>(input_.size()); }
  std::string_view slice(std::ptrdiff_t from, std::ptrdiff_t to) const {
    return input_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  }
  bool special() const { return url_internal::is_special(type_); }
  bool is_slash(int c) const { return c == '/' || (special() && c == '\\'); }
  // Where the authority (and the host and port in it) ends.
  bool ends_authority(int c) const { return c == kEof || is_slash(c) || c == '?' || c == '#'; }
  bool base_is_file() const { return base_ != nullptr && base_->scheme() == "file"; }
  // The first position from `from` on that holds a byte of `stops`, or the end.
  std::ptrdiff_t find_end(std::ptrdiff_t from, const url_internal::ByteSet& stops) const {
    return static_cast<std::ptrdiff_t>(stops.find_in(input_, static_cast<std::size_t>(from)));
  }
  // What ends the authority, and with it a host, a port or a path segment.
  const url_internal::ByteSet& authority_ends() const {
    return special() ? kSpecialAuthorityEnds : kAuthorityEnds;
  }

  bool step(int c);  // one run of the state machine; false on failure
  bool parse_authority();
  bool parse_host();
  bool parse_port();
  bool parse_file_host();
  void parse_path();
  void begin_query_or_fragment(int c);  // when `c`, which ends a path, starts either
  void parse_opaque_path();

  std::string_view input_;
  const Url* base_;
  url_internal::UrlWriter writer_;
  SchemeType type_ = SchemeType::NotSpecial;
  State state_ = State::SchemeStart;
  std::ptrdiff_t p_ = 0;
  std::ptrdiff_t buffer_start_ = 0;
};

bool Parser::run() {
  for (;;) {
    if (!step(at(p_))) return false;
    if (p_ >= size()) break;
    ++p_;
  }
  writer_.finish();
  return true;
}

bool Parser::step(int c) {
  switch (state_) {
    case State::SchemeStart:
      if (c != kEof && url_internal::is_ascii_alpha(static_cast<char>(c))) {
        state_ = State::Scheme;
        buffer_start_ = p_;
        p_ = find_end(p_, kNotSchemeCodePoints) - 1;
      } else {
        state_ = State::NoScheme;
        --p_;
      }
      return true;

    case State::Scheme:
      if (is_scheme_code_point(c)) return true;
      if (c != ':') {
        state_ = State::NoScheme;
        p_ = -1;  // start over from the first code point
        return true;
      }
      writer_.write_scheme(slice(buffer_start_, p_ + 1));
      type_ = writer_.scheme_type();
      if (type_ == SchemeType::File) {
        state_ = State::File;
      } else if (special() && base_ != nullptr && base_->scheme() == writer_.scheme()) {
        state_ = State::SpecialRelativeOrAuthority;
      } else if (special()) {
        state_ = State::SpecialAuthoritySlashes;
      } else if (at(p_ + 1) == '/') {
        state_ = State::PathOrAuthority;
        ++p_;
      } else {
        writer_.write_null_host();
        writer_.begin_opaque_path();
        state_ = State::OpaquePath;
      }
      return true;

    case State::NoScheme:
      if (base_ == nullptr || (base_->has_opaque_path() && c != '#')) return false;
      if (base_->has_opaque_path()) {
        writer_.copy_all_but_fragment(*base_);
        writer_.begin_fragment();
        state_ = State::Fragment;
        return true;
      }
      writer_.copy_scheme(*base_);
      type_ = writer_.scheme_type();
      state_ = type_ == SchemeType::File ? State::File : State::Relative;
      --p_;
      return true;

    case State::SpecialRelativeOrAuthority:
      if (c == '/' && at(p_ + 1) == '/') {
        state_ = State::SpecialAuthorityIgnoreSlashes;
        ++p_;
      } else {
        state_ = State::Relative;
        --p_;
      }
      return true;

    case State::PathOrAuthority:
      if (c == '/') {
        state_ = State::Authority;
      } else {
        writer_.write_null_host();
        writer_.begin_path();
        state_ = State::Path;
        --p_;
      }
      return true;

    case State::Relative:
      if (is_slash(c)) {
        state_ = State::RelativeSlash;
        return true;
      }
      writer_.copy_authority(*base_);
      writer_.begin_path();
      writer_.copy_path(*base_);
      if (c == '?') {
        writer_.begin_query();
        state_ = State::Query;
      } else if (c == '#') {
        writer_.copy_query(*base_);
        writer_.begin_fragment();
        state_ = State::Fragment;
      } else if (c != kEof) {
        writer_.shorten_path(false);
        state_ = State::Path;
        --p_;
      } else {
        writer_.copy_query(*base_);
      }
      return true;

    case State::RelativeSlash:
      if (special() && (c == '/' || c == '\\')) {
        state_ = State::SpecialAuthorityIgnoreSlashes;
      } else if (c == '/') {
        state_ = State::Authority;
      } else {
        writer_.copy_authority(*base_);
        writer_.begin_path();
        state_ = State::Path;
        --p_;
      }
      return true;

    case State::SpecialAuthoritySlashes:
      state_ = State::SpecialAuthorityIgnoreSlashes;
      if (c == '/' && at(p_ + 1) == '/') {
        ++p_;
      } else {
        --p_;
      }
      return true;

    case State::SpecialAuthorityIgnoreSlashes:
      if (c != '/' && c != '\\') {
        state_ = State::Authority;
        --p_;
      }
      return true;

    case State::Authority:
      return parse_authority();
    case State::Host:
      return parse_host();
    case State::Port:
      return parse_port();

    case State::File:
      writer_.begin_authority();
      if (c == '/' || c == '\\') {
        state_ = State::FileSlash;
        return true;
      }
      if (!base_is_file()) {
        writer_.write_host("");
        writer_.begin_path();
        state_ = State::Path;
        --p_;
        return true;
      }
      writer_.write_host(base_->hostname());
      writer_.begin_path();
      writer_.copy_path(*base_);
      if (c == '?') {
        writer_.begin_query();
        state_ = State::Query;
      } else if (c == '#') {
        writer_.copy_query(*base_);
        writer_.begin_fragment();
        state_ = State::Fragment;
      } else if (c != kEof) {
        if (url_internal::starts_with_windows_drive_letter(slice(p_, size()))) {
          writer_.clear_path();
        } else {
          writer_.shorten_path(true);
        }
        state_ = State::Path;
        --p_;
      } else {
        writer_.copy_query(*base_);
      }
      return true;

    case State::FileSlash:
      if (c == '/' || c == '\\') {
        state_ = State::FileHost;
        return true;
      }
      writer_.write_host(base_is_file() ? base_->hostname() : std::string_view{});
      writer_.begin_path();
      if (base_is_file() && !url_internal::starts_with_windows_drive_letter(slice(p_, size()))) {
        const std::string_view drive = url_internal::UrlWriter::drive_letter_of(*base_);
        if (!drive.empty()) writer_.append_drive_letter(drive[0]);
      }
      state_ = State::Path;
      --p_;
      return true;

    case State::FileHost:
      return parse_file_host();

    case State::PathStart:
      writer_.begin_path();
      if (special()) {
        state_ = State::Path;
        if (c != '/' && c != '\\') --p_;
      } else if (c == '?') {
        writer_.begin_query();
        state_ = State::Query;
      } else if (c == '#') {
        writer_.begin_fragment();
        state_ = State::Fragment;
      } else if (c != kEof) {
        state_ = State::Path;
        if (c != '/') --p_;
      }
      return true;

    case State::Path:
      parse_path();
      return true;
    case State::OpaquePath:
      parse_opaque_path();
      return true;

    case State::Query: {
      const std::ptrdiff_t end = find_end(p_, kQueryEnds);
      url_internal::append_percent_encoded(
          writer_.buffer(), slice(p_, end),
          special() ? url_internal::kSpecialQuerySet : url_internal::kQuerySet);
      p_ = end;
      if (end < size()) {
        writer_.begin_fragment();
        state_ = State::Fragment;
      }
      return true;
    }

    case State::Fragment:
      url_internal::append_percent_encoded(writer_.buffer(), slice(p_, size()),
                                           url_internal::kFragmentSet);
      p_ = size();
      return true;
  }
  return false;
}

bool Parser::parse_authority() {
  writer_.begin_authority();
  // The credentials end at the last '@' of the authority.
  const ByteSet& stops = special() ? kSpecialAuthorityEndsOrAt : kAuthorityEndsOrAt;
  std::ptrdiff_t at_sign = -1;
  std::ptrdiff_t end = find_end(p_, stops);
  while (at(end) == '@') {
    at_sign = end;
    end = find_end(end + 1, stops);
  }
  if (at_sign >= 0) {
    const std::ptrdiff_t host_start = at_sign + 1;
    if (host_start == end) return false;  // credentials without a host
    writer_.write_userinfo(slice(p_, host_start - 1));
    p_ = host_start;
  }
  state_ = State::Host;
  --p_;
  return true;
}

bool Parser::parse_host() {
  const ByteSet& stops = special() ? kSpecialHostEndsOrBrackets : kHostEndsOrBrackets;
  std::ptrdiff_t end = p_;
  bool inside_brackets = false;
  for (;; ++end) {
    end = find_end(end, stops);
    const int ch = at(end);
    if (ch == '[') {
      inside_brackets = true;
    } else if (ch == ']') {
      inside_brackets = false;
    } else if (ch != ':' || !inside_brackets) {
      break;
    }
  }
  const std::string_view text = slice(p_, end);
  const bool port_follows = at(end) == ':';
  if (text.empty() && (port_follows || special())) return false;
  writer_.begin_host();
  if (!url_internal::append_host(writer_.buffer(), text, special())) return false;
  writer_.end_host();
  state_ = port_follows ? State::Port : State::PathStart;
  p_ = port_follows ? end : end - 1;
  return true;
}

bool Parser::parse_port() {
  std::ptrdiff_t end = p_;
  std::uint32_t port = 0;
  for (; end < size() && url_internal::is_ascii_digit(input_[end]); ++end) {
    port = port * 10 + static_cast<std::uint32_t>(input_[end] - '0');
    if (port > 65535) return false;
  }
  if (!ends_authority(at(end))) return false;
  if (end > p_) writer_.write_port(port);
  state_ = State::PathStart;
  p_ = end - 1;
  return true;
}

bool Parser::parse_file_host() {
  const std::ptrdiff_t end = find_end(p_, kFileHostEnds);
  const std::string_view text = slice(p_, end);
  if (url_internal::is_windows_drive_letter(text)) {
    // "file://C:/": the drive letter is the path's first segment, not a host.
    writer_.write_host("");
    writer_.begin_path();
    state_ = State::Path;
    --p_;
    return true;
  }
  writer_.begin_host();
  const std::size_t host_start = writer_.buffer().size();
  if (!text.empty() && !url_internal::append_host(writer_.buffer(), text, true)) return false;
  if (std::string_view(writer_.buffer()).substr(host_start) == "localhost") {
    writer_.buffer().resize(host_start);
  }
  writer_.end_host();
  state_ = State::PathStart;
  p_ = end - 1;
  return true;
}

void Parser::parse_path() {
  // Most segments are written as they stand, a run of them in one call; a file URL's first
  // segment may be a drive letter, so file URLs take the steps below throughout.
  if (type_ != SchemeType::File) {
    bool encode = false;
    const std::size_t from = static_cast<std::size_t>(p_);
    const std::size_t end = url_internal::plain_segments_end(input_, from, special(), encode);
    if (url_internal::ends_path(input_, end)) {
      writer_.append_path(input_.substr(from, end - from), encode);
      p_ = static_cast<std::ptrdiff_t>(end);
      begin_query_or_fragment(at(p_));
      return;
    }
    if (end > from) {
      // The segments before the '/' at end - 1; the next run of the state machine starts with
      // the segment that needs the steps.
      writer_.append_path(input_.substr(from, end - 1 - from), encode);
      p_ = static_cast<std::ptrdiff_t>(end - 1);
      return;
    }
  }
  const std::ptrdiff_t end = find_end(p_, authority_ends());
  const std::string_view segment = slice(p_, end);
  p_ = end;
  const int c = at(end);
  const bool slash = is_slash(c);
  if (url_internal::is_double_dot(segment)) {
    writer_.shorten_path(type_ == SchemeType::File);
    if (!slash) writer_.append_segment("");
  } else if (url_internal::is_dot(segment)) {
    if (!slash) writer_.append_segment("");
  } else if (type_ == SchemeType::File && writer_.path_empty() &&
             url_internal::is_windows_drive_letter(segment)) {
    writer_.append_drive_letter(segment[0]);
  } else {
    writer_.append_segment(segment);
  }
  begin_query_or_fragment(c);
}

void Parser::begin_query_or_fragment(int c) {
  if (c == '?') {
    writer_.begin_query();
    state_ = State::Query;
  } else if (c == '#') {
    writer_.begin_fragment();
    state_ = State::Fragment;
  }
}

void Parser::parse_opaque_path() {
  const std::ptrdiff_t end = find_end(p_, kOpaquePathEnds);
  std::string_view text = slice(p_, end);
  // A space just before the query or fragment is escaped, so that it survives being reparsed
  // without them.
  const bool escape_last_space = end < size() && !text.empty() && text.back() == ' ';
  if (escape_last_space) text.remove_suffix(1);
  url_internal::append_percent_encoded(writer_.buffer(), text, url_internal::kC0ControlSet);
  if (escape_last_space) writer_.buffer() += "%20";
  p_ = end;
  begin_query_or_fragment(at(end));
}

}  // namespace

bool url_internal::basic_url_parse(std::string_view input, const Url* base, Url& url) {
  while (!input.empty() && is_c0_control_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && is_c0_control_or_space(input.back())) input.remove_suffix(1);
  std::string without_tabs_and_newlines;
  if (may_hold_tab_or_newline(input)) {
    for (char c : input) {
      if (!kTabOrNewline.contains(c)) without_tabs_and_newlines.push_back(c);
    }
    input = without_tabs_and_newlines;
  }
  return Parser(input, base, url).run();
}

std::optional<Url> parse_url(std::string_view input, const Url* base) {
  // The offsets into the serialisation are 32-bit: percent-encoding at most triples the input,
  // and a base adds its own length.
  constexpr std::size_t kMaxInput = std::size_t{1} << 29;
  const bool too_long =
      input.size() > kMaxInput || (base != nullptr && base->href().size() > kMaxInput);
  // One result, written in place by whichever parser takes the input.
  std::optional<Url> url(std::in_place);
  if (too_long || (!url_internal::parse_plain_http(input, *url) &&
                   !url_internal::basic_url_parse(input, base, *url))) {
    url.reset();
  }
  return url;
}

}  // namespace veltrano
