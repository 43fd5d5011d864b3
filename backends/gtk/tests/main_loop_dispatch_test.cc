/*
 * Checks that tasks given to run_on_main_loop() wait for the default main context, run in the
 * order they were queued and run on the thread that owns it. A fixture makes the test's thread
 * that owner, and the tests turn the context by hand, so they decide when tasks may run.
 */
#include "main_loop_dispatch.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace veltrano::gtk {
namespace {

// This thread plays the main loop's thread for the test's duration.
class MainLoopThread : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(g_main_context_acquire(g_main_context_default())); }
  void TearDown() override { g_main_context_release(g_main_context_default()); }
  // Does not block, and ends once an iteration finds nothing to dispatch, so tasks queued by other
  // tasks run too.
  static void run_pending() {
    while (g_main_context_iteration(g_main_context_default(), FALSE)) {
    }
  }
};

TEST_F(MainLoopThread, QueuesATaskAlsoWhenCalledOnTheLoopsThread) {
  ASSERT_TRUE(on_main_loop_thread());
  std::vector<int> order;
  run_on_main_loop([&] {
    order.push_back(1);
    run_on_main_loop([&] { order.push_back(3); });  // as from inside an engine callback
    order.push_back(2);
  });
  EXPECT_TRUE(order.empty());
  run_pending();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(MainLoopThread, RunsTasksOfOtherThreadsOnTheLoopInTheirOrder) {
  const std::thread::id loop = std::this_thread::get_id();
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  // The loop runs while the worker queues, as in the client.
  std::thread worker([&] {
    EXPECT_FALSE(on_main_loop_thread());
    for (int i = 0; i < 100; ++i) {
      // The tasks run on the loop's thread, so only it touches the vectors and they need no lock.
      // `i` is copied because the worker's loop may have moved on by then.
      run_on_main_loop([&, i] {
        order.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
    }
  });
  while (order.size() < 100) g_main_context_iteration(g_main_context_default(), TRUE);
  worker.join();
  std::vector<int> expected(100);
  for (int i = 0; i < 100; ++i) expected[static_cast<std::size_t>(i)] = i;
  EXPECT_EQ(order, expected);
  EXPECT_EQ(threads, std::vector<std::thread::id>(100, loop));
}

}  // namespace
}  // namespace veltrano::gtk
