#include "url/path.h"

namespace veltrano::url_internal {
namespace {

// The bytes at which the plain-path scan must look closer: the ends of the path, the bytes to
// encode, and what may form a dot segment or a separator.
constexpr ByteSet kPlainPathStops = kPathSet.with("?#.%");
constexpr ByteSet kSpecialPlainPathStops = kPlainPathStops.with("\\");

}  // namespace

std::size_t plain_segments_end(std::string_view input, std::size_t from, bool special,
                               bool& encode) {
  const ByteSet& stops = special ? kSpecialPlainPathStops : kPlainPathStops;
  const auto ends_segment = [&](std::size_t p) {
    return p >= input.size() || input[p] == '/' || input[p] == '?' || input[p] == '#';
  };
  // The start of the segment that holds position p.
  const auto segment_start = [&](std::size_t p) {
    const std::size_t slash = input.rfind('/', p);
    return slash == std::string_view::npos || slash < from ? from : slash + 1;
  };
  for (std::size_t p = stops.find_in(input, from); p < input.size();
       p = stops.find_in(input, p + 1)) {
    const char c = input[p];
    if (c == '?' || c == '#') return p;
    if (c == '\\') return segment_start(p);
    if (c == '%') {
      if (p + 2 < input.size() && input[p + 1] == '2' && (input[p + 2] | 0x20) == 'e') {
        return segment_start(p);
      }
    } else if (c == '.') {
      const bool starts_segment = p == from || input[p - 1] == '/';
      if (starts_segment && (ends_segment(p + 1) || (input[p + 1] == '.' && ends_segment(p + 2)))) {
        return p;
      }
    } else {
      encode = true;
    }
  }
  return input.size();
}

}  // namespace veltrano::url_internal
