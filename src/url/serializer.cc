/*
 * Appends each URL component to one string and records where it lies as 32-bit offsets into that
 * string. Since every offset is taken from the current length, the calls must follow the order of
 * the text: scheme, authority or null host, path, query, fragment. Components taken from a base
 * URL are copied as already serialised text. finish() comes last, because it may insert bytes into
 * the path and shift the offsets behind them.
 */
#include "url/serializer.h"

#include "url/character_sets.h"
#include "url/path.h"
#include "url/percent_encode.h"

namespace veltrano::url_internal {
void UrlWriter::write_scheme(std::string_view scheme_and_colon) {
  const std::size_t start = url_.href_.size();
  url_.href_ += scheme_and_colon;
  char* const scheme = url_.href_.data() + start;
  for (std::size_t i = 0; i + 1 < scheme_and_colon.size(); ++i) {
    scheme[i] = to_ascii_lower(scheme[i]);
  }
  // The offset of the ':' itself; it must be set before scheme() is read on the next line.
  url_.scheme_end_ = size() - 1;
  url_.scheme_type_ = url_internal::scheme_type(url_.scheme());
}

void UrlWriter::copy_scheme(const Url& base) {
  url_.href_.append(base.href_, 0, base.scheme_end_ + 1);
  url_.scheme_end_ = base.scheme_end_;
  url_.scheme_type_ = base.scheme_type_;
}

void UrlWriter::copy_all_but_fragment(const Url& base) {
  url_ = base;
  // The fragment is the last part of the text, so cutting at its '#' leaves the other offsets
  // valid.
  if (url_.fragment_start_ != Url::kAbsent) {
    url_.href_.resize(url_.fragment_start_);
    url_.fragment_start_ = Url::kAbsent;
  }
}

void UrlWriter::write_whole_http(std::string_view text, SchemeType type, const HttpLayout& layout) {
  const auto offset = [](std::size_t position) {
    return position == std::string_view::npos ? Url::kAbsent : static_cast<std::uint32_t>(position);
  };
  url_.href_ = std::string(text);
  url_.scheme_type_ = type;
  url_.scheme_end_ = type == SchemeType::Https ? 5 : 4;
  url_.has_host_ = true;
  url_.username_start_ = url_.username_end_ = url_.host_start_ = url_.scheme_end_ + 3;
  url_.host_end_ = offset(layout.host_end);
  url_.path_start_ = offset(layout.path_start);
  url_.query_start_ = offset(layout.query_start);
  url_.fragment_start_ = offset(layout.fragment_start);
  url_.port_ = layout.port;
}

void UrlWriter::write_null_host() {
  url_.has_host_ = false;
  url_.username_start_ = url_.username_end_ = url_.host_start_ = url_.host_end_ = size();
}

void UrlWriter::begin_authority() {
  url_.has_host_ = true;
  url_.href_ += "//";
  url_.username_start_ = url_.username_end_ = url_.host_start_ = url_.host_end_ = size();
}

void UrlWriter::write_userinfo(std::string_view userinfo) {
  const std::size_t colon = userinfo.find(':');
  append_percent_encoded(url_.href_, userinfo.substr(0, colon), kUserinfoSet);
  url_.username_end_ = size();
  // An empty password drops its colon too: "user:" is written as "user@", while ":pw" keeps it and
  // becomes ":pw@".
  if (colon != std::string_view::npos && colon + 1 < userinfo.size()) {
    url_.href_.push_back(':');
    append_percent_encoded(url_.href_, userinfo.substr(colon + 1), kUserinfoSet);
  }
  // Nothing written means both parts were empty, and then the '@' is left out as well.
  if (size() != url_.username_start_) url_.href_.push_back('@');
  url_.host_start_ = url_.host_end_ = size();
}

void UrlWriter::write_host(std::string_view serialized_host) {
  begin_host();
  url_.href_ += serialized_host;
  end_host();
}

void UrlWriter::write_port(std::uint32_t port) {
  // Looks up the scheme's type, so the scheme must be written first.
  const auto default_value = default_port(url_.scheme_type_);
  if (default_value && static_cast<std::uint32_t>(*default_value) == port) return;
  url_.port_ = static_cast<std::int32_t>(port);
  url_.href_.push_back(':');
  // Room for 65535, the largest port. Digits come out lowest first and are pushed in reverse; the
  // do-while makes port 0 yield "0".
  char digits[5];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + port % 10);
    port /= 10;
  } while (port != 0);
  while (count > 0) url_.href_.push_back(digits[--count]);
}

void UrlWriter::copy_authority(const Url& base) {
  if (!base.has_host_) {
    write_null_host();
    return;
  }
  const std::uint32_t from = base.scheme_end_ + 1;
  // How far the text moves when the two schemes differ in length. It may wrap below zero, but
  // unsigned addition wraps back to the right offset.
  const std::uint32_t delta = size() - from;
  url_.href_.append(base.href_, from, base.path_start_ - from);
  url_.has_host_ = true;
  url_.username_start_ = base.username_start_ + delta;
  url_.username_end_ = base.username_end_ + delta;
  url_.host_start_ = base.host_start_ + delta;
  url_.host_end_ = base.host_end_ + delta;
  url_.port_ = base.port_;
}

void UrlWriter::begin_opaque_path() {
  url_.opaque_path_ = true;
  begin_path();
}

void UrlWriter::append_segment(std::string_view raw_segment) {
  url_.href_.push_back('/');
  append_percent_encoded(url_.href_, raw_segment, kPathSet);
}

void UrlWriter::append_path(std::string_view raw_segments, bool encode) {
  url_.href_.push_back('/');
  if (encode) {
    append_percent_encoded(url_.href_, raw_segments, kPathSet);
  } else {
    url_.href_ += raw_segments;
  }
}

void UrlWriter::append_drive_letter(char letter) {
  url_.href_.push_back('/');
  url_.href_.push_back(letter);
  url_.href_.push_back(':');
}

void UrlWriter::shorten_path(bool file) {
  if (path_empty()) return;
  const std::size_t last_slash = url_.href_.rfind('/');
  // For a file URL, "/C:" stays as it is, while "/C:/x" still shortens to "/C:" because its last
  // slash is not the path's first.
  if (file && last_slash == url_.path_start_ &&
      is_normalized_windows_drive_letter(std::string_view(url_.href_).substr(last_slash + 1))) {
    return;
  }
  url_.href_.resize(last_slash);
}

void UrlWriter::copy_path(const Url& base) { url_.href_ += base.path(); }

std::string_view UrlWriter::drive_letter_of(const Url& base) {
  const std::string_view path = base.path();
  if (path.size() < 3 || path[0] != '/') return {};
  const std::string_view first = path.substr(1, 2);
  // "/C:/x" and "/C:" qualify; "/C:x" does not, as its first segment goes on after the colon.
  const bool whole_segment = path.size() == 3 || path[3] == '/';
  return whole_segment && is_normalized_windows_drive_letter(first) ? first : std::string_view{};
}

void UrlWriter::begin_query() {
  url_.query_start_ = size();
  url_.href_.push_back('?');
}

void UrlWriter::copy_query(const Url& base) {
  // Tests presence, not length, so a query that is present but empty still writes its '?'.
  if (const auto query = base.query()) {
    begin_query();
    url_.href_ += *query;
  }
}

void UrlWriter::begin_fragment() {
  url_.fragment_start_ = size();
  url_.href_.push_back('#');
}

void UrlWriter::finish() {
  // Without a host, a path that begins with an empty segment would read as an authority
  // ("scheme://..."), so the serialisation puts "/." before it.
  const std::string_view path = url_.path();
  if (!url_.has_host_ && !url_.opaque_path_ && path.size() >= 2 && path[0] == '/' &&
      path[1] == '/') {
    url_.href_.insert(url_.path_start_, "/.");
    // "a:" with path "//x" becomes "a:/.//x": the path start moves from 2 to 4, so path() still
    // gives "//x" without the inserted "/.".
    url_.path_start_ += 2;
    if (url_.query_start_ != Url::kAbsent) url_.query_start_ += 2;
    if (url_.fragment_start_ != Url::kAbsent) url_.fragment_start_ += 2;
  }
}

}  // namespace veltrano::url_internal
