#include "platform/dialog_answer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace veltrano {
namespace {

TEST(DialogAnswer, TheFirstAnswerCounts) {
  for (const bool first : {true, false}) {
    auto pending = std::make_shared<DialogAnswer>();
    std::future<bool> answer = pending->future();
    pending->give(first);
    pending->give(!first);
    EXPECT_EQ(answer.get(), first);
  }
}

// A request dropped unshown, as by an event loop that ended with it still queued.
TEST(DialogAnswer, ARequestDroppedUnansweredAnswersFalse) {
  auto pending = std::make_shared<DialogAnswer>();
  std::future<bool> answer = pending->future();
  auto queued = std::make_unique<std::function<void()>>([pending] { pending->give(true); });
  pending.reset();
  std::thread loop([queued = std::move(queued)]() mutable { queued.reset(); });
  EXPECT_FALSE(answer.get());
  loop.join();
}

}  // namespace
}  // namespace veltrano
