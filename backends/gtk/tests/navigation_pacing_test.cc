#include "navigation_pacing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace veltrano::gtk {
namespace {

constexpr PacedAnswer kNow = PacedAnswer::Now;
constexpr PacedAnswer kKeep = PacedAnswer::Keep;
constexpr PacedAnswer kDrop = PacedAnswer::Drop;

// A question at `at` ms with the answer it must get, or (release) the kept questions released,
// as the pacer's timer does when they are due.
struct Step {
  int at = 0;
  PacedAnswer answer = kNow;
  bool release = false;
};
Step q(int at, PacedAnswer answer) { return {.at = at, .answer = answer}; }
Step released(int at) { return {.at = at, .release = true}; }

// A page that navigates every 200 ms, `releases` times, from `from` on: each question waits for
// the release after it.
std::vector<Step> steady(int from, int releases, PacedAnswer last = kKeep) {
  std::vector<Step> steps = {q(from, kNow)};
  for (int i = 1; i <= releases; ++i) {
    steps.push_back(q(from + 250 * i - 50, i == releases ? last : kKeep));
    steps.push_back(released(from + 250 * i));
  }
  return steps;
}

std::vector<Step> joined(std::vector<Step> first, const std::vector<Step>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

struct PacingCase {
  std::string name;
  std::vector<Step> steps;
};

TEST(NavigationPacing, KeepsAFewForFramesAndDropsAFlood) {
  const std::vector<PacingCase> cases = {
      {"questions a pacing interval apart go ahead at once",
       {q(0, kNow), q(250, kNow), q(600, kNow)}},
      {"frames added together: the first at once, four kept until the interval ends",
       {q(0, kNow), q(10, kKeep), q(20, kKeep), q(30, kKeep), q(40, kKeep), released(250),
        q(600, kNow)}},
      {"a question just after a release waits for the next one",
       {q(0, kNow), q(10, kKeep), released(250), q(260, kKeep), released(500), q(800, kNow)}},
      {"a fifth kept in one interval is a flood: dropped, and all that follow without a pause",
       {q(0, kNow), q(10, kKeep), q(20, kKeep), q(30, kKeep), q(40, kKeep), q(50, kDrop),
        released(250), q(260, kDrop), q(400, kDrop), q(649, kDrop), q(900, kNow), q(1200, kNow)}},
      {"a slow page that never pauses is a flood after eight busy releases",
       joined(steady(0, 8), {q(2050, kDrop), q(2200, kDrop), q(2450, kNow)})},
      {"seven busy releases and a pause are none",
       joined(steady(0, 7), joined(steady(2000, 7), {q(3800, kKeep)}))},
  };
  constexpr std::int64_t kStart = 5'000'000;  // a monotonic clock's microseconds
  for (const PacingCase& c : cases) {
    SCOPED_TRACE(c.name);
    NavigationPacing pacing;
    for (const Step& step : c.steps) {
      SCOPED_TRACE("at " + std::to_string(step.at) + " ms");
      const std::int64_t now = kStart + std::int64_t{step.at} * 1000;
      if (step.release) {
        EXPECT_EQ(pacing.release_due(), now);  // each case releases when it is due
        pacing.released(now);
      } else {
        EXPECT_EQ(pacing.question(now), step.answer);
      }
    }
  }
}

TEST(NavigationPacing, AFloodIsRememberedForTwoSecondsAfterItsLastDrop) {
  NavigationPacing pacing;
  constexpr std::int64_t kMs = 1000;
  EXPECT_FALSE(pacing.flooded_lately(0));
  for (int at = 0; at <= 50; at += 10) pacing.question(at * kMs);  // the last is dropped
  pacing.released(250 * kMs);
  EXPECT_TRUE(pacing.flooded_lately(300 * kMs));
  EXPECT_EQ(pacing.question(600 * kMs), PacedAnswer::Now);  // a pause ends the flood, not this
  EXPECT_TRUE(pacing.flooded_lately(2049 * kMs));
  EXPECT_FALSE(pacing.flooded_lately(2050 * kMs));
}

TEST(NavigationPacing, RefusalsBeforePacingFloodAsPacedQuestionsDo) {
  constexpr std::int64_t kMs = 1000;
  NavigationPacing pacing;
  // The user's: one every 300 ms, or a few together.
  for (int at = 0; at <= 3000; at += 300) pacing.refused(at * kMs);
  for (int at = 3300; at < 3350; at += 10) pacing.refused(at * kMs);
  EXPECT_FALSE(pacing.flooded_lately(3400 * kMs));
  // A page's timer: the sixth within an interval is a flood.
  for (int at = 4000; at <= 4050; at += 10) pacing.refused(at * kMs);
  EXPECT_TRUE(pacing.flooded_lately(4100 * kMs));
  EXPECT_TRUE(pacing.flooded_lately(6049 * kMs));
  EXPECT_FALSE(pacing.flooded_lately(6050 * kMs));
  // Nothing kept: the next question is answered at once.
  EXPECT_EQ(pacing.question(4060 * kMs), PacedAnswer::Now);
}

}  // namespace
}  // namespace veltrano::gtk
