// Path segments: dot segments (https://url.spec.whatwg.org/#single-dot-path-segment), which
// parsing resolves, and Windows drive letters (#windows-drive-letter), which file URLs keep as
// the first segment even against "..".
#pragma once

#include <cstddef>
#include <string_view>

#include "url/character_sets.h"

namespace veltrano::url_internal {

inline bool is_dot(std::string_view s) {
  return s == "." || (s.size() == 3 && s[0] == '%' && s[1] == '2' && (s[2] | 0x20) == 'e');
}

// "..", ".%2e", "%2e." or "%2e%2e", in any case.
inline bool is_double_dot(std::string_view s) {
  if (s.size() < 2 || s.size() > 6) return false;
  const std::size_t first = s[0] == '.' ? 1 : 3;
  return first < s.size() && is_dot(s.substr(0, first)) && is_dot(s.substr(first));
}

inline bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

inline bool is_normalized_windows_drive_letter(std::string_view s) {
  return is_windows_drive_letter(s) && s[1] == ':';
}

// https://url.spec.whatwg.org/#start-with-a-windows-drive-letter
inline bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  return s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#';
}

// Where the run of path segments from `from` on that can be written as they stand (joined by
// '/', percent-encoded where kPathSet says, in one call) ends. That is the end of the path (the
// first '?' or '#', or the end of `input`) when every segment can; else the start of the first
// segment that needs the segment-by-segment steps: a dot segment (any "%2e" counts as one) or,
// in a special URL, one that a backslash ends. `encode` is set when a byte of kPathSet occurs.
std::size_t plain_segments_end(std::string_view input, std::size_t from, bool special,
                               bool& encode);

// Whether plain_segments_end's `end` is the end of the path.
inline bool ends_path(std::string_view input, std::size_t end) {
  return end >= input.size() || input[end] == '?' || input[end] == '#';
}

}  // namespace veltrano::url_internal
