#include "zoom.h"

#include <gtest/gtest.h>

namespace veltrano::gtk {
namespace {

struct ZoomStep {
  double current;
  int direction;
  double expected;
};

TEST(NextZoomLevel, StepsAlongTheLadderAndStopsAtItsEnds) {
  const ZoomStep steps[] = {
      {1.0, 1, 1.1},
      {1.0, -1, 0.9},
      {2.5, 0, 1.0},
      {0.25, 0, 1.0},
      {5.0, 1, 5.0},
      {0.25, -1, 0.25},
      {4.0, 1, 5.0},
      {0.33, -1, 0.25},
      // A level set by pinching lies between two steps: the next step in either direction.
      {1.3, 1, 1.5},
      {1.3, -1, 1.25},
      {7.0, -1, 5.0},
      {0.1, 1, 0.25},
      {7.0, 1, 5.0},
      {0.1, -1, 0.25},
      // A level a rounding error away from a step counts as that step.
      {1.0999999, 1, 1.25},
      {1.1000001, -1, 1.0},
  };
  for (const auto& step : steps) {
    EXPECT_DOUBLE_EQ(next_zoom_level(step.current, step.direction), step.expected)
        << "from " << step.current << " in direction " << step.direction;
  }
}

}  // namespace
}  // namespace veltrano::gtk
