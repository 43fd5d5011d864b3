#include "navigation/refusal_burst.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fake/fake_core.h"

namespace veltrano {
namespace {

using std::chrono::milliseconds;

struct BurstCase {
  std::string name;
  std::vector<int> refusals;      // ms from the case's start, in order
  std::vector<bool> stops;        // per refusal: whether it completes a burst
  std::vector<int> allowed = {};  // allowed navigations, ms; before a refusal at the same time
};

TEST(RefusalBurst, StopsOnceForFiveRefusalsWithinTwoSecondsAndNotAgainForTwoSeconds) {
  const std::vector<BurstCase> cases = {
      {"four quick ones are no burst", {0, 10, 20, 30}, {false, false, false, false}},
      {"the fifth within the window is", {0, 10, 20, 30, 40}, {false, false, false, false, true}},
      {"the fifth just inside the window",
       {0, 500, 1000, 1500, 1999},
       {false, false, false, false, true}},
      {"five spread over the whole window are not",
       {0, 500, 1000, 1500, 2000},
       {false, false, false, false, false}},
      {"a person's pace never is",
       {0, 900, 1800, 2700, 3600, 4500, 5400},
       {false, false, false, false, false, false, false}},
      {"the window slides: the last five count",
       {0, 1500, 1600, 1700, 2000, 2100},
       {false, false, false, false, false, true}},
      {"refusals just after a burst count for none",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1000, 2003},
       {false, false, false, false, true, false, false, false, false, false, false, false}},
      {"a flood stops the page once every window",
       {0, 1, 2, 3, 4, 2004, 2005, 2006, 2007, 2008, 4008},
       {false, false, false, false, true, false, false, false, false, true, false}},
      {"refusals before a quiet window count for nothing after it",
       {0, 1, 2, 3, 4, 2004, 2005, 2006, 2007, 5000, 5001, 5002, 5003, 5004},
       {false, false, false, false, true, false, false, false, false, false, false, false, false,
        true}},
      {"a burst just after an allowed navigation stops nothing",
       {100, 101, 102, 103, 104},
       {false, false, false, false, false},
       {0}},
      {"nor does one within the window after it",
       {100, 101, 102, 103, 104, 1999, 2000, 2001, 2002, 2003},
       {false, false, false, false, false, false, false, false, false, true},
       {0}},
      {"an allowed navigation long before changes nothing",
       {3000, 3001, 3002, 3003, 3004},
       {false, false, false, false, true},
       {0}},
  };
  for (const BurstCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.refusals.size(), c.stops.size());
    RefusalBurst burst;
    const RefusalBurst::Clock::time_point start{std::chrono::hours(1)};
    std::vector<bool> seen;
    auto allowed = c.allowed.begin();
    for (const int at : c.refusals) {
      for (; allowed != c.allowed.end() && *allowed <= at; ++allowed) {
        burst.allowed(start + milliseconds(*allowed));
      }
      seen.push_back(burst.refused(start + milliseconds(at)));
    }
    EXPECT_EQ(seen, c.stops);
  }
}

TEST(RefusalBurst, ABurstStopsTheMainWindowsLoadingAndOnlyThen) {
  fake::FakeCore core;
  RefusalBurst burst;
  const RefusalBurst::Clock::time_point start{std::chrono::hours(1)};
  for (int i = 0; i < 4; ++i) count_refusal(*core.app, burst, start + milliseconds(i));
  EXPECT_EQ(core.window->record().stops, 0);
  count_refusal(*core.app, burst, start + milliseconds(4));
  EXPECT_EQ(core.window->record().stops, 1);
}

}  // namespace
}  // namespace veltrano
