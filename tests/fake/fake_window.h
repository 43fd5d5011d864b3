// A main window whose requests are recorded for the tests, and whose web-view events the tests
// raise themselves, from the thread that plays the event loop.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace veltrano::fake {

// One download's question to the core, and the answer it gives, from whichever thread.
class PendingDownload : public std::enable_shared_from_this<PendingDownload> {
 public:
  // What the core is handed to answer with.
  DownloadAnswer answer();
  // Waits (up to `timeout`) for the answer and returns it; throws when none came, so that a
  // download left unanswered fails its test instead of passing for a cancelled one.
  std::optional<std::filesystem::path> wait(
      std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  int answers() const;
  std::thread::id answered_on() const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable answered_;
  int answers_ = 0;
  std::optional<std::filesystem::path> destination_;
  std::thread::id thread_;
};

struct WindowRecord {
  std::vector<std::string> titles;
  std::vector<std::string> navigations;
  std::vector<std::string> scripts;
  int reloads = 0;
  int close_asks = 0;                         // ask_page_to_close calls
  std::vector<std::string> brought_to_front;  // the activation token of each request
  int stops = 0;                              // stop_loading()
};

class FakeWindow : public Window {
 public:
  FakeWindow(WindowSettings settings, WebViewHandlers handlers);

  std::string label() const override;
  bool set_title(std::string_view title) override;
  bool navigate(std::string_view url) override;
  bool evaluate_script(std::string_view script) override;
  bool reload() override;
  bool stop_loading() override;
  std::optional<std::string> current_url() const override;
  std::optional<std::string> previous_url() const override;
  bool ask_page_to_close() override;
  bool bring_to_front(std::string_view activation) override;

  // --- For the tests -------------------------------------------------------------------------
  const WindowSettings& settings() const { return settings_; }
  WindowRecord record() const;
  // Waits (up to `timeout`) until `done` holds for the record; false on timeout.
  bool wait_until(const std::function<bool(const WindowRecord&)>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

  void set_current_url(std::optional<std::string> url);
  void set_previous_url(std::optional<std::string> url);
  // Makes every later request (title, navigation, script, reload, stop) report failure.
  void fail_requests(bool fail);

  // Raise the web view's events, as the engine would on the event loop.
  bool start_navigation(const NavigationRequest& request);
  NewWindowResponse request_new_window(const NavigationRequest& request);
  void report_page_load(std::string_view url, PageLoadEvent event);
  std::shared_ptr<PendingDownload> start_download(const DownloadRequest& request);
  // start_download, then the answer, which comes from a worker thread that is not held.
  std::optional<std::filesystem::path> request_download(const DownloadRequest& request);
  void report_download_finished(const std::filesystem::path& destination, bool succeeded);
  void report_process_failure(WebProcessFailure failure);
  bool request_authentication(std::string_view url, RequestFrame frame);
  void report_creation_failed(const Error& cause);
  void request_close();  // the close button, the session's end
  void show_leave_prompt();
  void refuse_leaving();
  void report_page_closed();
  void report_window_state(const WindowState& state, bool closing);
  // Drops the handlers, ending the cycle window → handler → application.
  void close();

 private:
  bool record_request(std::vector<std::string>& into, std::string_view value);

  const WindowSettings settings_;
  WebViewHandlers handlers_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  WindowRecord record_;
  std::optional<std::string> current_url_;
  std::optional<std::string> previous_url_;
  bool fail_requests_ = false;
};

}  // namespace veltrano::fake
