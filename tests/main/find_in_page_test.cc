/*
 * Checks the wording of match counts around the limit: a count equal to kFindMatchLimit is still
 * given as a number, and one more already reads as over 1000.
 */
#include "main/find_in_page.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace veltrano {
namespace {

TEST(MatchCountText, SaysHowManyUpToTheLimit) {
  const std::vector<std::pair<unsigned, std::string>> cases = {
      {0, "无匹配"},
      {1, "共 1 处匹配"},
      {12, "共 12 处匹配"},
      {kFindMatchLimit, "共 1000 处匹配"},
      {kFindMatchLimit + 1, "超过 1000 处匹配"},
      {UINT_MAX, "超过 1000 处匹配"},  // the engine's "more than it counted"
  };
  for (const auto& [matches, text] : cases) EXPECT_EQ(match_count_text(matches), text) << matches;
}

}  // namespace
}  // namespace veltrano
