// An application that records every request the core makes and lets a test decide how each
// one turns out: dialogs wait for the test's answer on their worker thread, and any start-up
// step can be made to fail. The thread that creates it plays the event loop.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fake/fake_window.h"
#include "platform/platform.h"

namespace veltrano::fake {

enum class DialogAnswer { Ok, Cancel, FailedToAppear };

struct AppRecord {
  std::vector<std::string> calls;  // set_menu, local_data_folder, create_window, ... in order
  std::vector<MenuBar> menus;
  std::vector<MessageDialog> dialogs;  // every dialog shown, in order
  int open_dialogs = 0;                // shown and not yet answered
  std::vector<std::string> opened;     // opener calls
  std::vector<int> exit_requests;
  int threads_started = 0;
  std::vector<std::size_t> thread_stacks;  // the stack size asked for each started thread
  int threads_refused = 0;
  // Dialogs, opener calls and the download folder (which may be slow to reach); must stay 0.
  int blocking_calls_on_loop_thread = 0;
};

class FakeApp : public App, public std::enable_shared_from_this<FakeApp> {
 public:
  // Call shut_down() before the last reference goes: the handlers hold the application.
  FakeApp() = default;

  Result<void> set_menu(const MenuBar& bar) override;
  void set_menu_listener(std::function<void(std::string_view id)> listener) override;
  std::optional<std::filesystem::path> local_data_folder() const override;
  std::optional<std::filesystem::path> download_folder() const override;
  Result<std::shared_ptr<Window>> create_window(const WindowSettings& settings,
                                                WebViewHandlers handlers) override;
  std::vector<Rect> work_areas() const override;
  std::shared_ptr<Window> find_window(std::string_view label) const override;
  bool show_message_dialog(const MessageDialog& dialog) override;
  bool open_with_default_handler(std::string_view url) override;
  void request_exit(int code) override;
  bool start_thread(std::function<void()> body, std::size_t stack_size) override;

  // --- Outcomes the test chooses -------------------------------------------------------------
  void fail_set_menu(std::string text);
  void set_local_data_folder(std::optional<std::filesystem::path> folder);
  std::optional<std::filesystem::path> configured_local_data_folder() const;
  void set_download_folder(std::optional<std::filesystem::path> folder);
  void set_work_areas(std::vector<Rect> areas);
  void fail_create_window(std::string text);
  void fail_requests_of_new_windows();  // windows created from now on refuse every request
  void fail_opener();
  void refuse_threads(bool refuse);
  // Threads are reported started but their bodies are kept, not run, until run_held_threads();
  // shut_down() discards what is still held.
  void hold_threads(bool hold);
  // The main window disappears (as after it closed); its record stays readable.
  void remove_main_window();

  // --- Driving and observing -----------------------------------------------------------------
  AppRecord record() const;
  bool wait_until(const std::function<bool(const AppRecord&)>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // Answers the oldest open dialog, or the next one to open; answers are taken in order.
  void answer_dialog(DialogAnswer answer);
  // The main window as created, also after remove_main_window(); null if none was created.
  std::shared_ptr<FakeWindow> main_window() const;
  // Raises a menu event, as a click or an accelerator would.
  void choose_menu(std::string_view id);
  // Starts the held bodies, each on a thread of its own.
  void run_held_threads();
  // Joins every worker thread started so far (and any they start meanwhile).
  void wait_for_threads();
  // Cancels every open and future dialog, joins the workers and drops the handlers, which hold
  // the application and would otherwise keep it alive.
  void shut_down();

 private:
  void note_call(std::string call);
  void note_blocking_call() const;

  const std::thread::id loop_thread_ = std::this_thread::get_id();
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  mutable AppRecord record_;  // const queries are recorded too
  std::deque<DialogAnswer> answers_;
  bool shutting_down_ = false;
  std::optional<std::string> set_menu_error_;
  std::optional<std::filesystem::path> local_data_folder_ = "/home/tester/.local/share";
  std::optional<std::filesystem::path> download_folder_;
  std::vector<Rect> work_areas_ = {Rect{.x = 0, .y = 0, .width = 1920, .height = 1040}};
  std::optional<std::string> create_window_error_;
  bool new_windows_fail_requests_ = false;
  bool opener_fails_ = false;
  bool refuse_threads_ = false;
  bool hold_threads_ = false;
  std::vector<std::function<void()>> held_;
  std::function<void(std::string_view)> menu_listener_;
  std::shared_ptr<FakeWindow> main_window_;
  std::map<std::string, std::shared_ptr<FakeWindow>, std::less<>> windows_;
  std::vector<std::thread> threads_;
};

}  // namespace veltrano::fake
