#include "main/sized_stack_thread.h"

#include <future>
#include <memory>

#ifndef _WIN32
#include <pthread.h>
#endif

#include "platform/detached_thread.h"

namespace veltrano {

Result<void> run_on_sized_stack(std::size_t stack_size, const char* thread_name,
                                const std::function<void()>& body) {
  // The thread owns the promise: the caller may return as soon as the future is ready, while
  // the thread is still inside set_value.
  auto ended = std::make_shared<std::promise<void>>();
  std::future<void> end = ended->get_future();
  Result<void> started = start_detached_thread(
      [ended, thread_name, &body] {
#ifndef _WIN32
        // Linux limits thread names to 15 bytes; a longer name is simply not set.
        pthread_setname_np(pthread_self(), thread_name);
#else
        (void)thread_name;
#endif
        body();
        ended->set_value();
      },
      stack_size);
  if (!started) return started;
  end.wait();
  return {};
}

}  // namespace veltrano
