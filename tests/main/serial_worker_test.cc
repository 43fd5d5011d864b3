// The worker behind the downloads' files, queued from one thread while its worker runs: every job
// runs once, in the order queued, never two at a time.
#include "main/serial_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "fake/fake_app.h"

namespace veltrano {
namespace {

TEST(SerialWorker, JobsQueuedWhileItRunsRunOnceInOrderOneAtATime) {
  auto app = std::make_shared<fake::FakeApp>();
  auto worker = std::make_shared<SerialWorker>();
  constexpr int kJobs = 2000;
  std::vector<int> ran;  // touched by the jobs alone: a second worker at once would race on it
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  for (int i = 0; i < kJobs; ++i) {
    ASSERT_TRUE(worker->queue(
        *app,
        [&, i] {
          if (running.fetch_add(1) != 0) overlapped = true;
          ran.push_back(i);
          running.fetch_sub(1);
        },
        64 * 1024));
  }
  app->wait_for_threads();
  EXPECT_FALSE(overlapped);
  ASSERT_EQ(ran.size(), std::size_t{kJobs});
  for (int i = 0; i < kJobs; ++i) ASSERT_EQ(ran[i], i);
  app->shut_down();
}

TEST(SerialWorker, AJobWithoutAThreadIsDroppedAndTheNextGetsOne) {
  auto app = std::make_shared<fake::FakeApp>();
  auto worker = std::make_shared<SerialWorker>();
  int ran = 0;
  app->refuse_threads(true);
  EXPECT_FALSE(worker->queue(
      *app, [&] { ++ran; }, 64 * 1024));
  app->refuse_threads(false);
  EXPECT_TRUE(worker->queue(
      *app, [&] { ran += 10; }, 64 * 1024));
  app->wait_for_threads();
  EXPECT_EQ(ran, 10);
  app->shut_down();
}

}  // namespace
}  // namespace veltrano
