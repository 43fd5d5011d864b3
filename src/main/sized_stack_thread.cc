#include "main/sized_stack_thread.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace veltrano {
namespace {

struct ThreadStart {
  const char* name;
  const std::function<void()>* body;
};

#ifdef _WIN32

DWORD WINAPI thread_main(LPVOID argument) {
  (*static_cast<ThreadStart*>(argument)->body)();
  return 0;
}

}  // namespace

std::optional<std::string> run_on_sized_stack(std::size_t stack_size, const char* thread_name,
                                              const std::function<void()>& body) {
  ThreadStart start{thread_name, &body};
  // Without the reservation flag the size would only be the committed part of the default stack.
  HANDLE thread = CreateThread(nullptr, stack_size, thread_main, &start,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) {
    return std::system_category().message(static_cast<int>(GetLastError()));
  }
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return std::nullopt;
}

#else

void* thread_main(void* argument) {
  const auto* start = static_cast<ThreadStart*>(argument);
  // Linux limits thread names to 15 bytes; a longer name is simply not set.
  pthread_setname_np(pthread_self(), start->name);
  (*start->body)();
  return nullptr;
}

}  // namespace

std::optional<std::string> run_on_sized_stack(std::size_t stack_size, const char* thread_name,
                                              const std::function<void()>& body) {
  ThreadStart start{thread_name, &body};
  pthread_attr_t attributes;
  int result = pthread_attr_init(&attributes);
  if (result != 0) return std::system_category().message(result);  // nothing to destroy
  result = pthread_attr_setstacksize(&attributes, stack_size);
  pthread_t thread;
  if (result == 0) result = pthread_create(&thread, &attributes, thread_main, &start);
  pthread_attr_destroy(&attributes);
  if (result != 0) return std::system_category().message(result);
  pthread_join(thread, nullptr);
  return std::nullopt;
}

#endif

}  // namespace veltrano
