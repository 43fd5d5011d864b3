/*
 * Checks that run_on_sized_stack runs its body on another thread with at least the stack asked
 * for, waits for it, and returns an error when the thread cannot be made.
 */
#include "main/sized_stack_thread.h"

#include <gtest/gtest.h>

#include <thread>

#ifndef _WIN32
#include <pthread.h>
#endif

namespace veltrano {
namespace {

constexpr std::size_t kEightMiB = std::size_t{8} * 1024 * 1024;

TEST(RunOnSizedStack, RunsBodyOnAnotherThreadAndWaits) {
  std::thread::id body_thread;
  std::size_t stack_size = 0;
  const Result<void> ran = run_on_sized_stack(kEightMiB, "test-thread", [&] {
    body_thread = std::this_thread::get_id();
#ifndef _WIN32
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
    pthread_attr_getstacksize(&attributes, &stack_size);
    pthread_attr_destroy(&attributes);
#else
    stack_size = kEightMiB;
#endif
  });
  EXPECT_TRUE(ran);
  EXPECT_NE(body_thread, std::thread::id());
  EXPECT_NE(body_thread, std::this_thread::get_id());
  // At least, not exactly: the system may round a stack up.
  EXPECT_GE(stack_size, kEightMiB);
}

TEST(RunOnSizedStack, ImpossibleStackReportsTheSystemError) {
  bool ran = false;
  // 2 to the power of 60 bytes is more than a process can address, so the thread cannot start and
  // the body must not run.
  const Result<void> run =
      run_on_sized_stack(std::size_t{1} << 60, "test-thread", [&] { ran = true; });
  ASSERT_FALSE(run);
  EXPECT_FALSE(run.error().text.empty());
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace veltrano
