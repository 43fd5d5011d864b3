// The window thread's dispatcher: every task queued, run by the thread's message loop.
#include "ui_thread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace veltrano::win32 {
namespace {

// Returns once the queue is empty instead of blocking as GetMessageW would; messages posted during
// a dispatch are still picked up.
void run_pending_messages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

TEST(UiThread, QueuesATaskAlsoWhenCalledOnItsOwnThread) {
  UiThread ui;
  ASSERT_TRUE(ui.valid());
  std::vector<int> order;
  ASSERT_TRUE(ui.run([&] {
    order.push_back(1);
    ui.run([&] { order.push_back(3); });  // as from inside a WebView2 event handler
    order.push_back(2);
  }));
  // Nothing has run yet, since run only posts and no message has been dispatched so far.
  EXPECT_TRUE(order.empty());
  run_pending_messages();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(UiThread, RunsTasksOfOtherThreadsOnItsThreadInTheirOrder) {
  UiThread ui;
  const DWORD window_thread = GetCurrentThreadId();
  std::vector<int> order;
  std::vector<DWORD> threads;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      // Each task copies i, because it runs only after the worker's loop has ended.
      EXPECT_TRUE(ui.run([&, i] {
        order.push_back(i);
        threads.push_back(GetCurrentThreadId());
      }));
    }
  });
  // Joining first puts the worker's posts in the queue before it is drained, so one pass sees
  // them.
  worker.join();
  run_pending_messages();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(threads, std::vector<DWORD>(3, window_thread));
}

TEST(UiThread, ATaskThatThrowsIsDroppedAndTheLoopGoesOn) {
  UiThread ui;
  bool ran = false;
  // window_proc catches this, and its unique_ptr still frees the closure.
  ASSERT_TRUE(ui.run([] { throw std::runtime_error("never into the dispatcher"); }));
  ASSERT_TRUE(ui.run([&] { ran = true; }));
  run_pending_messages();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace veltrano::win32
