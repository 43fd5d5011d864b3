#include "ui_thread.h"

#include <memory>

#include "window_class.h"

namespace veltrano::win32 {
namespace {

constexpr UINT kRunTask = WM_APP + 1;
constexpr wchar_t kClassName[] = L"VeltranoUiThread";

}  // namespace

UiThread::UiThread() : thread_id_(GetCurrentThreadId()) {
  register_hidden_window_class(kClassName, window_proc);  // else the window fails below
  window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
}

UiThread::~UiThread() {
  // A worker may hold the last reference; the window thread's windows go with that thread.
  if (is_current()) close();
}

void UiThread::close() {
  const HWND window = window_.exchange(nullptr);
  if (!window) return;
  MSG message;
  while (PeekMessageW(&message, window, kRunTask, kRunTask, PM_REMOVE)) {
    delete reinterpret_cast<std::function<void()>*>(message.lParam);
  }
  DestroyWindow(window);
}

bool UiThread::run(std::function<void()> task) const {
  auto owned = std::make_unique<std::function<void()>>(std::move(task));
  const HWND window = window_;
  if (!window || !PostMessageW(window, kRunTask, 0, reinterpret_cast<LPARAM>(owned.get()))) {
    return false;
  }
  owned.release();  // the message owns it now
  return true;
}

LRESULT CALLBACK UiThread::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunTask) {
    std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lparam));
    try {
      (*task)();
    } catch (...) {  // never into the system's dispatcher; the task counts as dropped
    }
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace veltrano::win32
