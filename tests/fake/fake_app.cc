/*
 * Plays the application for tests: it records requests from the code under test and answers them
 * as the test has arranged. One mutex guards the record, the arranged outcomes, the windows and
 * the threads, while changed_ wakes both dialogs waiting for an answer and a test waiting in
 * wait_until(). The menu listener and thread joins run with the mutex released, because they may
 * lead back into this object. Shutting down frees waiting dialogs first, then joins the workers,
 * and closes the windows last.
 */
#include "fake/fake_app.h"

#include <utility>

namespace veltrano::fake {

void FakeApp::note_call(std::string call) {
  std::lock_guard lock(mutex_);
  record_.calls.push_back(std::move(call));
  changed_.notify_all();
}

// The caller must already hold mutex_, since the counter in record_ is changed here without
// locking.
void FakeApp::note_blocking_call() const {
  if (std::this_thread::get_id() == loop_thread_) ++record_.blocking_calls_on_loop_thread;
}

Result<void> FakeApp::set_menu(const MenuBar& bar) {
  std::lock_guard lock(mutex_);
  // Recorded before the outcome is decided, so a failed attempt shows up in calls but adds nothing
  // to menus.
  record_.calls.emplace_back("set_menu");
  if (set_menu_error_) return Error{*set_menu_error_};
  record_.menus.push_back(bar);
  return {};
}

void FakeApp::set_menu_listener(std::function<void(std::string_view id)> listener) {
  // note_call() locks mutex_ itself and the mutex is not recursive, so it has to return before the
  // lock below is taken.
  note_call("set_menu_listener");
  std::lock_guard lock(mutex_);
  menu_listener_ = std::move(listener);
}

std::optional<std::filesystem::path> FakeApp::local_data_folder() const {
  std::lock_guard lock(mutex_);
  record_.calls.emplace_back("local_data_folder");
  return local_data_folder_;
}

std::optional<std::filesystem::path> FakeApp::download_folder() const {
  std::lock_guard lock(mutex_);
  note_blocking_call();
  record_.calls.emplace_back("download_folder");
  return download_folder_;
}

Result<std::shared_ptr<Window>> FakeApp::create_window(const WindowSettings& settings,
                                                       WebViewHandlers handlers) {
  std::lock_guard lock(mutex_);
  record_.calls.emplace_back("create_window");
  if (create_window_error_) return Error{*create_window_error_};
  auto window = std::make_shared<FakeWindow>(settings, std::move(handlers));
  if (new_windows_fail_requests_) window->fail_requests(true);
  // A second window with the same label replaces the first in the map.
  windows_[settings.label] = window;
  if (settings.label == "main") main_window_ = window;
  return std::shared_ptr<Window>(window);
}

std::shared_ptr<Window> FakeApp::find_window(std::string_view label) const {
  std::lock_guard lock(mutex_);
  // The map's transparent comparison (std::less<>) lets a string_view be looked up without
  // building a string.
  const auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second;
}

bool FakeApp::show_message_dialog(const MessageDialog& dialog) {
  std::unique_lock lock(mutex_);
  note_blocking_call();
  record_.dialogs.push_back(dialog);
  ++record_.open_dialogs;
  changed_.notify_all();
  // Waiting releases mutex_, which lets answer_dialog() or shut_down() get in. The predicate is
  // tested before sleeping, so an answer queued in advance is taken at once.
  changed_.wait(lock, [this] { return shutting_down_ || !answers_.empty(); });
  DialogAnswer answer = DialogAnswer::Cancel;
  // A queued answer counts even during shutdown; only with the queue empty does the dialog end as
  // cancelled.
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  --record_.open_dialogs;
  changed_.notify_all();
  // Cancel and FailedToAppear look the same to the caller: both give false.
  return answer == DialogAnswer::Ok;
}

bool FakeApp::open_with_default_handler(std::string_view url) {
  std::lock_guard lock(mutex_);
  note_blocking_call();
  record_.opened.emplace_back(url);
  changed_.notify_all();
  return !opener_fails_;
}

void FakeApp::request_exit(int code) {
  std::lock_guard lock(mutex_);
  record_.exit_requests.push_back(code);
  changed_.notify_all();
}

bool FakeApp::start_thread(std::function<void()> body, std::size_t stack_size) {
  std::lock_guard lock(mutex_);
  // Refusal is tested before holding, so with both set the body is dropped and counted only in
  // threads_refused.
  if (refuse_threads_) {
    ++record_.threads_refused;
    changed_.notify_all();
    return false;
  }
  ++record_.threads_started;
  record_.thread_stacks.push_back(stack_size);
  if (hold_threads_) {
    held_.push_back(std::move(body));
  } else {
    // The thread may begin at once, but a body that calls a locking method of the application
    // waits there until this function lets go of mutex_.
    threads_.emplace_back(std::move(body));
  }
  changed_.notify_all();
  return true;
}

void FakeApp::fail_set_menu(std::string text) {
  std::lock_guard lock(mutex_);
  set_menu_error_ = std::move(text);
}

// Reads the folder without adding to calls, unlike local_data_folder(), so a lookup made outside
// the application leaves the record unchanged.
std::optional<std::filesystem::path> FakeApp::configured_local_data_folder() const {
  const std::lock_guard lock(mutex_);
  return local_data_folder_;
}

std::vector<Rect> FakeApp::work_areas() const {
  const std::lock_guard lock(mutex_);
  return work_areas_;
}

void FakeApp::set_work_areas(std::vector<Rect> areas) {
  const std::lock_guard lock(mutex_);
  work_areas_ = std::move(areas);
}

void FakeApp::set_local_data_folder(std::optional<std::filesystem::path> folder) {
  std::lock_guard lock(mutex_);
  local_data_folder_ = std::move(folder);
}

void FakeApp::set_download_folder(std::optional<std::filesystem::path> folder) {
  std::lock_guard lock(mutex_);
  download_folder_ = std::move(folder);
}

void FakeApp::fail_create_window(std::string text) {
  std::lock_guard lock(mutex_);
  create_window_error_ = std::move(text);
}

void FakeApp::fail_requests_of_new_windows() {
  std::lock_guard lock(mutex_);
  new_windows_fail_requests_ = true;
}

void FakeApp::fail_opener() {
  std::lock_guard lock(mutex_);
  opener_fails_ = true;
}

void FakeApp::refuse_threads(bool refuse) {
  std::lock_guard lock(mutex_);
  refuse_threads_ = refuse;
}

void FakeApp::remove_main_window() {
  std::lock_guard lock(mutex_);
  // Only the map entry goes: find_window("main") then gives null, while main_window_ still holds
  // the window.
  windows_.erase("main");
}

void FakeApp::hold_threads(bool hold) {
  std::lock_guard lock(mutex_);
  hold_threads_ = hold;
}

void FakeApp::run_held_threads() {
  std::lock_guard lock(mutex_);
  for (auto& body : held_) threads_.emplace_back(std::move(body));
  held_.clear();
}

// Returns a copy taken under the lock, so a test can inspect it while workers go on recording.
AppRecord FakeApp::record() const {
  std::lock_guard lock(mutex_);
  return record_;
}

bool FakeApp::wait_until(const std::function<bool(const AppRecord&)>& done,
                         std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The predicate runs with mutex_ held, so it must judge by the record it is given and not call
  // the application's locking methods. On timeout the result is the predicate's last value.
  return changed_.wait_for(lock, timeout, [&] { return done(record_); });
}

void FakeApp::answer_dialog(DialogAnswer answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(answer);
  changed_.notify_all();
}

std::shared_ptr<FakeWindow> FakeApp::main_window() const {
  std::lock_guard lock(mutex_);
  return main_window_;
}

void FakeApp::choose_menu(std::string_view id) {
  // The listener is copied under the lock and called outside it, as it may call the application,
  // which would lock mutex_ again on the same thread.
  std::function<void(std::string_view)> listener;
  {
    std::lock_guard lock(mutex_);
    listener = menu_listener_;
  }
  if (listener) listener(id);
}

void FakeApp::wait_for_threads() {
  // Joining happens without the lock, because workers may need it to finish. If one worker starts
  // another, the first round joins the former, the second round the latter, and the third finds
  // nothing and returns. A worker must not call this, as it would join itself.
  for (;;) {
    std::vector<std::thread> started;
    {
      std::lock_guard lock(mutex_);
      started.swap(threads_);
    }
    if (started.empty()) return;
    for (std::thread& thread : started) thread.join();
  }
}

void FakeApp::shut_down() {
  {
    std::lock_guard lock(mutex_);
    // Must be set before the join below: a worker inside an unanswered dialog would otherwise
    // never return.
    shutting_down_ = true;
    held_.clear();
    changed_.notify_all();
  }
  wait_for_threads();
  // The windows and the listener move into locals so that closing and destroying them happens
  // after mutex_ is released.
  std::map<std::string, std::shared_ptr<FakeWindow>, std::less<>> windows;
  std::shared_ptr<FakeWindow> main_window;
  std::function<void(std::string_view)> listener;
  {
    std::lock_guard lock(mutex_);
    windows.swap(windows_);
    main_window = main_window_;  // kept: its record stays readable
    listener.swap(menu_listener_);
  }
  // Closed through its own pointer because remove_main_window() may have taken it out of the map;
  // if it is still there, the loop closes it again.
  if (main_window) main_window->close();
  for (auto& [label, window] : windows) window->close();
}

}  // namespace veltrano::fake
