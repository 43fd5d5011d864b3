// The one way other threads get work done on the window thread: a closure, owned by a posted
// message to a message-only window, run when the thread's message loop dispatches it. Modal
// loops (task dialogs, the wait for the web view) dispatch it too, so requests keep flowing
// while one is open.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>

namespace veltrano::win32 {

class UiThread {
 public:
  // Must be constructed on the thread that runs the message loop.
  UiThread();
  ~UiThread();
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  bool valid() const { return window_ != nullptr; }
  bool is_current() const { return GetCurrentThreadId() == thread_id_; }

  // Queues `task` for the window thread, also when called there: a request made from inside one
  // of WebView2's event handlers runs after that handler has returned, never inside it. False
  // when it could not be queued (the loop has ended); the task is then dropped without running.
  bool run(std::function<void()> task) const;

  // Window thread only, once its loop has ended: the tasks still queued are dropped without
  // running, and later ones are refused, so that nothing waits for a loop that no longer runs.
  void close();

 private:
  static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  DWORD thread_id_;
  std::atomic<HWND> window_ = nullptr;
};

}  // namespace veltrano::win32
