// Builds a Url's serialisation (https://url.spec.whatwg.org/#concept-url-serializer) while the
// parser runs: the parser settles the components in the order the serialisation lists them, so
// each one is appended to the single buffer as it is known and its offsets are recorded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "url/scheme.h"
#include "url/url.h"

namespace veltrano::url_internal {

class UrlWriter {
 public:
  // Writes into `url`, which starts out empty (default-constructed) and is the result once
  // finish() has run: the value is built where the caller keeps it, never moved.
  explicit UrlWriter(Url& url) : url_(url) {}

  std::string& buffer() { return url_.href_; }
  std::string_view scheme() const { return url_.scheme(); }
  SchemeType scheme_type() const { return url_.scheme_type_; }

  // `scheme_and_colon` is the scheme as written, then ':'; appended lower-cased.
  void write_scheme(std::string_view scheme_and_colon);
  void copy_scheme(const Url& base);  // both also settle scheme_type()
  // The whole of `base` but its fragment (a reference "#..." against an opaque path).
  void copy_all_but_fragment(const Url& base);

  // Where the parts of an http(s) URL without credentials begin, as positions in its text.
  struct HttpLayout {
    std::size_t host_end;
    std::size_t path_start;
    std::size_t query_start;     // npos without a query
    std::size_t fragment_start;  // npos without a fragment
    std::int32_t port;           // -1 without one
  };
  // A whole http(s) URL whose text is already its serialisation, copied in one go.
  void write_whole_http(std::string_view text, SchemeType type, const HttpLayout& layout);

  void write_null_host();  // no authority: the path follows the scheme's ':'
  void begin_authority();  // "//"
  // `userinfo` is the raw text before the last '@'; its first ':' separates the password.
  void write_userinfo(std::string_view userinfo);
  void begin_host() { url_.host_start_ = size(); }
  void end_host() { url_.host_end_ = size(); }
  void write_host(std::string_view serialized_host);
  void write_port(std::uint32_t port);  // nothing for the scheme's default port
  // User name, password, host and port of `base`.
  void copy_authority(const Url& base);

  void begin_path() { url_.path_start_ = size(); }
  void begin_opaque_path();
  bool path_empty() const { return size() == url_.path_start_; }
  void append_segment(std::string_view raw_segment);  // '/' and the percent-encoded segment
  // '/' and `raw_segments` (segments joined by '/'), percent-encoded when `encode`.
  void append_path(std::string_view raw_segments, bool encode);
  void append_drive_letter(char letter);  // the normalised first segment "X:"
  // https://url.spec.whatwg.org/#shorten-a-urls-path
  void shorten_path(bool file);
  void clear_path() { url_.href_.resize(url_.path_start_); }
  void copy_path(const Url& base);
  // The first segment of `base`'s path, when it is a normalised Windows drive letter.
  static std::string_view drive_letter_of(const Url& base);

  void begin_query();
  void copy_query(const Url& base);  // '?' and the query, when `base` has one
  void begin_fragment();

  void finish();

 private:
  std::uint32_t size() const { return static_cast<std::uint32_t>(url_.href_.size()); }
  Url& url_;
};

}  // namespace veltrano::url_internal
