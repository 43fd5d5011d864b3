/*
 * Checks the text form of a window's state and the fitting of a saved state to the monitors
 * present. Reading takes a text whole or refuses it whole, whereas usable_window_state judges
 * size, position and zoom separately and replaces only what does not fit. Both groups build their
 * inputs with the same small helpers and compare complete states.
 */
#include "main/window_state.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace veltrano {
namespace {

// Compares zoom exactly, so one lost digit shows, and a state whose zoom is NaN equals nothing,
// itself included. Whether there is a position is compared before its coordinates, so both are
// known to hold one when they are dereferenced.
bool same(const WindowState& a, const WindowState& b) {
  return a.inner_size.width == b.inner_size.width && a.inner_size.height == b.inner_size.height &&
         a.maximised == b.maximised && a.position.has_value() == b.position.has_value() &&
         (!a.position || (a.position->x == b.position->x && a.position->y == b.position->y)) &&
         a.zoom == b.zoom;
}

// For failure messages only. std::to_string prints six decimals, so two zooms that differ further
// down look alike here although same tells them apart.
std::string describe(const WindowState& s) {
  return std::to_string(s.inner_size.width) + "x" + std::to_string(s.inner_size.height) +
         (s.maximised ? " maximised" : "") +
         (s.position ? " at " + std::to_string(s.position->x) + "," + std::to_string(s.position->y)
                     : "") +
         " zoom " + std::to_string(s.zoom);
}

// Checks nothing, so the tables can also hold sizes and zooms that no window could have.
WindowState state(int width, int height, bool maximised, std::optional<Point> position,
                  double zoom) {
  return WindowState{.inner_size = {.width = width, .height = height},
                     .maximised = maximised,
                     .position = position,
                     .zoom = zoom};
}

TEST(WindowStateFile, ReadsBackWhatItWrites) {
  // The position 0,0 has to come back as a position, not as none. 0.1 + 0.2 is 0.30000000000000004
  // as a double, which would return as 0.3 if it were written with six decimals.
  const std::vector<WindowState> states = {
      kDefaultWindowState, state(1500, 900, true, std::nullopt, 1.25),
      state(1024, 700, false, Point{.x = -1200, .y = 35}, 0.67),
      state(800, 600, false, Point{.x = 0, .y = 0}, 0.1 + 0.2),  // no digit lost
  };
  for (const WindowState& written : states) {
    SCOPED_TRACE(describe(written));
    const std::optional<WindowState> read = read_window_state(write_window_state(written));
    ASSERT_TRUE(read);
    EXPECT_TRUE(same(*read, written)) << describe(*read);
  }
}

TEST(WindowStateFile, AnyTruncationIsDamage) {
  const std::string whole =
      write_window_state(state(1500, 900, true, Point{.x = 10, .y = 20}, 1.25));
  // The longest cut leaves out only the newline after end, and even that is refused.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    EXPECT_FALSE(read_window_state(whole.substr(0, length))) << length;
  }
}

TEST(WindowStateFile, RefusesWhatItDidNotWrite) {
  // The layout is strict even where the meaning seems plain: a doubled space, a plus sign, \r\n
  // line ends or an extra empty line are refused. 99999999999 is too large for a 32-bit int. The
  // last text has a NUL after 840, so its length of 62 is passed along; built from the pointer
  // alone, the string would end there.
  const std::vector<std::string> texts = {
      "",
      "veltrano-window-state 2\nsize 1280 840\nmaximised 0\nzoom 1\nend\n",
      "size 1280 840\nmaximised 0\nzoom 1\nend\n",
      "veltrano-window-state 1\nsize 1280\nmaximised 0\nzoom 1\nend\n",
      "veltrano-window-state 1\nsize 1280 840 5\nmaximised 0\nzoom 1\nend\n",
      "veltrano-window-state 1\nsize 1280  840\nmaximised 0\nzoom 1\nend\n",
      "veltrano-window-state 1\nsize +1280 840\nmaximised 0\nzoom 1\nend\n",
      "veltrano-window-state 1\nsize 1280 99999999999\nmaximised 0\nzoom 1\nend\n",
      "veltrano-window-state 1\nsize 1280 840\nmaximised 2\nzoom 1\nend\n",
      "veltrano-window-state 1\nsize 1280 840\nmaximised 0\nzoom abc\nend\n",
      "veltrano-window-state 1\nsize 1280 840\nmaximised 0\nposition 1\nzoom 1\nend\n",
      "veltrano-window-state 1\nmaximised 0\nsize 1280 840\nzoom 1\nend\n",
      "veltrano-window-state 1\r\nsize 1280 840\r\nmaximised 0\r\nzoom 1\r\nend\r\n",
      "veltrano-window-state 1\nsize 1280 840\nmaximised 0\nzoom 1\nend\nmore\n",
      "veltrano-window-state 1\nsize 1280 840\nmaximised 0\nzoom 1\nend\n\n",
      std::string("veltrano-window-state 1\nsize 1280 840\0\nmaximised 0\nzoom 1\nend\n", 62),
  };
  for (const std::string& text : texts) EXPECT_FALSE(read_window_state(text)) << text;
}

// A saved state, or nullopt for none, and the state to be used in its place.
struct UseCase {
  std::string name;
  std::optional<WindowState> saved;
  WindowState expected;
};

TEST(UsableWindowState, KeepsWhatFitsTheMonitorsAndDefaultsTheRest) {
  // A 1920 x 1080 monitor with a panel at its bottom, and a 1280 x 1024 one to its left.
  const std::vector<Rect> monitors = {Rect{.x = 0, .y = 0, .width = 1920, .height = 1040},
                                      Rect{.x = -1280, .y = 0, .width = 1280, .height = 1024}};
  const WindowState defaults = kDefaultWindowState;
  // NaN compares false with every number, so a test for "below the smallest or above the largest"
  // alone would let it through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // A height of 1041 is one more than the tallest work area, 1040. At x = 1860 only 1920 - 1860 =
  // 60 pixels of the window are on the screen and the position is dropped; at 1820 there are 100
  // and it stays. The rows that lose their position have the default size and zoom, so the result
  // equals the defaults. INT_MAX + 1280 does not fit an int, so a right edge summed in int would
  // overflow.
  const std::vector<UseCase> cases = {
      {"a first start", std::nullopt, defaults},
      {"all of it fits", state(1500, 900, true, Point{.x = 100, .y = 50}, 1.25),
       state(1500, 900, true, Point{.x = 100, .y = 50}, 1.25)},
      {"the smallest size", state(800, 600, false, std::nullopt, 1),
       state(800, 600, false, std::nullopt, 1)},
      {"the whole work area", state(1920, 1040, false, std::nullopt, 1),
       state(1920, 1040, false, std::nullopt, 1)},
      {"10 x 10", state(10, 10, false, std::nullopt, 1), defaults},
      {"100000 x 100000", state(100000, 100000, false, std::nullopt, 1), defaults},
      {"below the minimum in one direction", state(1500, 599, false, std::nullopt, 1), defaults},
      {"taller than every work area", state(1000, 1041, false, std::nullopt, 1), defaults},
      {"negative", state(-1280, -840, false, std::nullopt, 1), defaults},
      {"on the monitor to the left", state(1000, 800, false, Point{.x = -1200, .y = 10}, 1),
       state(1000, 800, false, Point{.x = -1200, .y = 10}, 1)},
      {"off every monitor", state(1280, 840, false, Point{.x = 5000, .y = 5000}, 1), defaults},
      {"its title bar above the screen", state(1280, 840, false, Point{.x = 100, .y = -5}, 1),
       defaults},
      {"its title bar under the panel", state(1280, 840, false, Point{.x = 100, .y = 1020}, 1),
       defaults},
      {"only a sliver on the screen", state(1280, 840, false, Point{.x = 1860, .y = 100}, 1),
       defaults},
      {"a grip's width on the screen", state(1280, 840, false, Point{.x = 1820, .y = 100}, 1),
       state(1280, 840, false, Point{.x = 1820, .y = 100}, 1)},
      {"as far as an int goes", state(1280, 840, false, Point{.x = INT_MAX, .y = INT_MIN}, 1),
       defaults},
      {"a reachable zoom", state(1280, 840, false, std::nullopt, 0.25),
       state(1280, 840, false, std::nullopt, 0.25)},
      {"too small a zoom", state(1280, 840, false, std::nullopt, 0.1), defaults},
      {"too large a zoom", state(1280, 840, false, std::nullopt, 10), defaults},
      {"no zoom at all", state(1280, 840, false, std::nullopt, nan), defaults},
      {"an infinite zoom", state(1280, 840, false, std::nullopt, infinity), defaults},
      // One value that does not fit costs only itself.
      {"a bad size keeps the rest", state(10, 10, true, std::nullopt, 1.5),
       state(1280, 840, true, std::nullopt, 1.5)},
  };
  for (const UseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowState used = usable_window_state(c.saved, monitors);
    EXPECT_TRUE(same(used, c.expected)) << describe(used);
  }
}

// Without a work area neither the size nor the position can be shown to fit, so both fall back;
// the zoom of 1.25 depends on no monitor and is kept.
TEST(UsableWindowState, NoMonitorsNoSavedSize) {
  EXPECT_TRUE(same(usable_window_state(state(1500, 900, false, Point{.x = 1, .y = 1}, 1.25), {}),
                   state(1280, 840, false, std::nullopt, 1.25)));
}

}  // namespace
}  // namespace veltrano
