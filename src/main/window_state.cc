/*
 * Turns a window state into a short text and back, and reduces a saved state to what the present
 * monitors allow. Writer and reader must change together: both follow the fixed order of format
 * line, size, maximised, optional position, zoom and end line. The reader checks form only and
 * gives up at the first mismatch, so a size of -5 passes it. usable_window_state then judges the
 * values, replacing a bad one by its default without dropping the others.
 */
#include "main/window_state.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace veltrano {
namespace {

// The first line names the format; the last one shows the file was written whole.
constexpr std::string_view kFirstLine = "veltrano-window-state 1";
constexpr std::string_view kLastLine = "end";
// The band at the top of a window by which the user grabs it, and how much of it must show.
constexpr int kTitleBandHeight = 30;
constexpr int kTitleBandVisibleWidth = 100;

// Without a precision, to_chars writes the shortest text that reads back as the same double,
// whatever the locale: 1.0 becomes "1", 1.25 stays "1.25". The longest such text has 24
// characters, so the buffer cannot run out.
std::string number(double value) {
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, written.ptr);
}

// Reads one line's fields: "<key> <value>..."; false unless the line is exactly that.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}

  // Returns views into the caller's text, which must outlive them. A cut-off last line such as
  // "zoom 1" without its newline counts as no line, so it is not mistaken for a shorter number.
  std::optional<std::string_view> next() {
    const std::size_t end = text_.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // every line ends with a newline
    const std::string_view line = text_.substr(0, end);
    text_.remove_prefix(end + 1);
    return line;
  }
  bool at_end() const { return text_.empty(); }

 private:
  std::string_view text_;
};

// from_chars stops at the first character that does not fit, so the end is compared too: "12px"
// fails, as does a number too large for T. `value` may already be set by then, so callers must
// drop it on false.
template <typename T>
bool parse_number(std::string_view text, T& value) {
  if (text.empty() || text.front() == '+') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

// "key a b": the values after the key, each parsed into `values`.
template <typename T, std::size_t N>
bool parse_line(std::optional<std::string_view> line, std::string_view key, T (&values)[N]) {
  // The length is tested before the character after the key is read, which keeps that index in
  // range. The space is required, so "sizes 1 2" does not pass as "size".
  if (!line || !line->starts_with(key) || line->size() == key.size() ||
      (*line)[key.size()] != ' ') {
    return false;
  }
  std::string_view rest = line->substr(key.size() + 1);
  for (std::size_t i = 0; i < N; ++i) {
    const std::size_t space = rest.find(' ');
    // Every value but the last must be followed by a space, and the last must not be. For "1280
    // 840" the first round finds a space and the second none; a missing or third value and a
    // trailing space fail.
    if ((space == std::string_view::npos) != (i == N - 1)) return false;
    if (!parse_number(rest.substr(0, space), values[i])) return false;
    rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
  }
  return true;
}

// In 64 bits: a damaged file's coordinates may be anything an int holds.
bool overlaps_enough(const Rect& band, const Rect& area) {
  using Wide = long long;
  const Wide left = std::max<Wide>(band.x, area.x);
  const Wide right = std::min(Wide{band.x} + band.width, Wide{area.x} + area.width);
  const Wide top = std::max<Wide>(band.y, area.y);
  const Wide bottom = std::min(Wide{band.y} + band.height, Wide{area.y} + area.height);
  // The full height must show, but only 100 of the width. On an area 1920 wide starting at 0, a
  // band at x 1820 shows 100 and passes, while one at 1900 shows 20 and fails. Without any overlap
  // the difference is zero or negative.
  return right - left >= std::min(kTitleBandVisibleWidth, band.width) &&
         bottom - top >= band.height;
}

}  // namespace

std::string write_window_state(const WindowState& state) {
  std::string text = std::string(kFirstLine) + "\n";
  text += "size " + std::to_string(state.inner_size.width) + " " +
          std::to_string(state.inner_size.height) + "\n";
  text += "maximised " + std::to_string(state.maximised ? 1 : 0) + "\n";
  if (state.position) {
    text += "position " + std::to_string(state.position->x) + " " +
            std::to_string(state.position->y) + "\n";
  }
  text += "zoom " + number(state.zoom) + "\n";
  text += std::string(kLastLine) + "\n";
  return text;
}

std::optional<WindowState> read_window_state(std::string_view text) {
  Lines lines(text);
  // A missing line compares unequal to any text, so an empty file ends here.
  if (lines.next() != kFirstLine) return std::nullopt;
  WindowState state;
  int size[2] = {};
  int maximised[1] = {};
  // Each parse_line call takes the next line, and || runs them from left to right, so their order
  // is the file's order.
  if (!parse_line(lines.next(), "size", size) ||
      !parse_line(lines.next(), "maximised", maximised) ||
      (maximised[0] != 0 && maximised[0] != 1)) {
    return std::nullopt;
  }
  state.inner_size = {.width = size[0], .height = size[1]};
  state.maximised = maximised[0] == 1;
  std::optional<std::string_view> line = lines.next();
  // Without a position, `line` already holds the zoom line and is used as it is. A position line
  // with bad values ends the reading instead of counting as absent.
  if (line && line->starts_with("position ")) {
    int position[2] = {};
    if (!parse_line(line, "position", position)) return std::nullopt;
    state.position = Point{.x = position[0], .y = position[1]};
    line = lines.next();
  }
  double zoom[1] = {};
  if (!parse_line(line, "zoom", zoom)) return std::nullopt;
  state.zoom = zoom[0];
  if (lines.next() != kLastLine || !lines.at_end()) return std::nullopt;
  return state;
}

WindowState usable_window_state(const std::optional<WindowState>& saved,
                                const std::vector<Rect>& work_areas) {
  WindowState state = kDefaultWindowState;
  if (!saved) return state;
  const Size size = saved->inner_size;
  // Both sides must fit one and the same work area. With a single area of 1920 by 1040, a saved
  // 2000 by 900 gives way to the default size. With no work areas, neither size nor position is
  // taken over.
  if (size.width >= kMinimumInnerSize.width && size.height >= kMinimumInnerSize.height &&
      std::any_of(work_areas.begin(), work_areas.end(), [size](const Rect& area) {
        return size.width <= area.width && size.height <= area.height;
      })) {
    state.inner_size = size;
  }
  state.maximised = saved->maximised;
  if (saved->position) {
    // Uses the size chosen above, not the saved one, so the size must be settled first.
    const Rect band{.x = saved->position->x,
                    .y = saved->position->y,
                    .width = state.inner_size.width,
                    .height = kTitleBandHeight};
    if (std::any_of(work_areas.begin(), work_areas.end(),
                    [&band](const Rect& area) { return overlaps_enough(band, area); })) {
      state.position = saved->position;
    }
  }
  // The reader lets "inf", "nan" and 0 through as numbers; here they fall back to 1.0. The limits
  // themselves are allowed.
  if (std::isfinite(saved->zoom) && saved->zoom >= kMinimumZoom && saved->zoom <= kMaximumZoom) {
    state.zoom = saved->zoom;
  }
  return state;
}

}  // namespace veltrano
