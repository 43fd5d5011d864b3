/*
 * Hands the body to a new Win32 or POSIX thread as a raw pointer to a heap copy; the new thread
 * deletes it, or the starter does when the start fails.
 */
#include "platform/detached_thread.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>

#include <climits>
#endif

namespace veltrano {
namespace {

using Body = std::function<void()>;

#ifdef _WIN32
// The temporary unique_ptr lives until the full expression ends, so the body is destroyed after it
// returns.
DWORD WINAPI run(LPVOID body) {
  (*std::unique_ptr<Body>(static_cast<Body*>(body)))();
  return 0;
}
#else
void* run(void* body) {
  (*std::unique_ptr<Body>(static_cast<Body*>(body)))();
  return nullptr;
}
#endif

}  // namespace

Result<void> start_detached_thread(std::function<void()> body, std::size_t stack_size) {
  auto owned = std::make_unique<Body>(std::move(body));
  const auto failed = [](int code) { return Error{std::system_category().message(code)}; };
#ifdef _WIN32
  // Without the reservation flag the size would only be the committed part of the default stack.
  HANDLE thread = CreateThread(nullptr, stack_size, run, owned.get(),
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) return failed(static_cast<int>(GetLastError()));
  // Closing the handle leaves the thread running.
  CloseHandle(thread);
#else
  pthread_attr_t attributes;
  if (const int result = pthread_attr_init(&attributes); result != 0) return failed(result);
  pthread_t thread;
  // A size below PTHREAD_STACK_MIN would be refused with EINVAL.
  int result =
      pthread_attr_setstacksize(&attributes, std::max<std::size_t>(stack_size, PTHREAD_STACK_MIN));
  if (result == 0) result = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  if (result == 0) result = pthread_create(&thread, &attributes, run, owned.get());
  pthread_attr_destroy(&attributes);
  if (result != 0) return failed(result);
#endif
  // The thread may already have deleted the body; release() only forgets the pointer.
  owned.release();  // the thread owns it now
  return {};
}

}  // namespace veltrano
