// The shell's worker threads: which stack each kind asks for, and that the backends' helper
// gives a thread the stack it was asked for.
#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "fake/fake_core.h"
#include "main/worker_stacks.h"
#include "platform/detached_thread.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace veltrano {
namespace {

using fake::FakeCore;

TEST(WorkerThreads, OnlyTheWorkersThatCallTheSystemsShellGetAnOrdinaryStack) {
  FakeCore core;
  core.app->hold_threads(true);
  core.navigate(fake::service_page("/a"));  // a watchdog
  core.menu("about");                       // a notice
  core.state.dialog_gate->store(false);
  core.navigate("https://elsewhere.example/");  // a confirmation, then the opener
  core.window->set_current_url(fake::service_page("/files"));
  core.start_download({.frame = RequestFrame::TopLevel, .suggested_name = "a.txt"});
  EXPECT_EQ(core.app->record().thread_stacks,
            (std::vector<std::size_t>{kWaitingWorkerStack, kWaitingWorkerStack, kOpenerWorkerStack,
                                      kDownloadWorkerStack}));
}

// The stack the calling thread really has, as the system reports it.
std::size_t own_stack_size() {
#ifdef _WIN32
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return high - low;
#else
  pthread_attr_t attributes;
  std::size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  pthread_attr_getstacksize(&attributes, &size);
  pthread_attr_destroy(&attributes);
  return size;
#endif
}

TEST(StartDetachedThread, RunsTheBodyOnAStackOfTheAskedSize) {
  for (const std::size_t asked : {std::size_t{1}, kWaitingWorkerStack, kOpenerWorkerStack}) {
    SCOPED_TRACE(asked);
    std::promise<std::size_t> seen;
    std::future<std::size_t> size = seen.get_future();
    ASSERT_TRUE(start_detached_thread([&seen] { seen.set_value(own_stack_size()); }, asked));
    const std::size_t got = size.get();
    // A tiny request is raised to the minimum (larger under the sanitizers), and still starts.
    EXPECT_GE(got, asked);
#ifndef _WIN32
    // Not the default of megabytes. (Wine reserves at least 1 MiB whatever is asked.)
    EXPECT_LT(got, asked + 512 * 1024);
#endif
  }
}

}  // namespace
}  // namespace veltrano
