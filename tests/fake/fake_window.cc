/*
 * Plays the main window and its web view for the tests. Requests arriving through the window
 * interface go into one record under a mutex and wake whoever waits in wait_until. Events travel
 * the other way: a test's call passes straight to the handlers given at construction, on the
 * calling thread and without the lock, so events and close() belong to one thread. A download's
 * answer may come from another thread, so it is kept in an object of its own with its own mutex.
 */
#include "fake/fake_window.h"

#include <stdexcept>
#include <utility>

namespace veltrano::fake {

DownloadAnswer PendingDownload::answer() {
  // The callback shares ownership of the object, so an answer given after the test dropped its
  // pointer still finds the mutex alive. This needs the object to be held by a shared_ptr already,
  // as start_download does.
  return [self = shared_from_this()](std::optional<std::filesystem::path> destination) {
    std::lock_guard lock(self->mutex_);
    // A count rather than a flag, so that a test can tell one answer from two; a second answer
    // overwrites the destination and the thread.
    ++self->answers_;
    self->destination_ = std::move(destination);
    self->thread_ = std::this_thread::get_id();
    self->answered_.notify_all();
  };
}

std::optional<std::filesystem::path> PendingDownload::wait(
    std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The count decides, not the destination, because an empty destination is an answer too: it
  // cancels the download. An answer given before the wait began returns at once.
  if (!answered_.wait_for(lock, timeout, [this] { return answers_ > 0; })) {
    throw std::runtime_error("the download was never answered");
  }
  return destination_;
}

int PendingDownload::answers() const {
  std::lock_guard lock(mutex_);
  return answers_;
}

std::thread::id PendingDownload::answered_on() const {
  std::lock_guard lock(mutex_);
  return thread_;
}

FakeWindow::FakeWindow(WindowSettings settings, WebViewHandlers handlers)
    : settings_(std::move(settings)), handlers_(std::move(handlers)) {}

std::string FakeWindow::label() const { return settings_.label; }

// Callers form the reference to a list of record_ without the lock; the list itself is touched
// only below, once the lock is held.
bool FakeWindow::record_request(std::vector<std::string>& into, std::string_view value) {
  std::lock_guard lock(mutex_);
  // A request told to fail is neither recorded nor announced, so the record holds accepted
  // requests only.
  if (fail_requests_) return false;
  into.emplace_back(value);
  changed_.notify_all();
  return true;
}

bool FakeWindow::set_title(std::string_view title) { return record_request(record_.titles, title); }

bool FakeWindow::bring_to_front(std::string_view activation) {
  return record_request(record_.brought_to_front, activation);
}

bool FakeWindow::navigate(std::string_view url) { return record_request(record_.navigations, url); }

bool FakeWindow::evaluate_script(std::string_view script) {
  return record_request(record_.scripts, script);
}

bool FakeWindow::reload() {
  std::lock_guard lock(mutex_);
  if (fail_requests_) return false;
  ++record_.reloads;
  changed_.notify_all();
  return true;
}

bool FakeWindow::ask_page_to_close() {
  std::lock_guard lock(mutex_);
  if (fail_requests_) return false;
  ++record_.close_asks;
  changed_.notify_all();
  return true;
}

bool FakeWindow::stop_loading() {
  std::lock_guard lock(mutex_);
  if (fail_requests_) return false;
  ++record_.stops;
  changed_.notify_all();
  return true;
}

std::optional<std::string> FakeWindow::current_url() const {
  std::lock_guard lock(mutex_);
  return current_url_;
}

std::optional<std::string> FakeWindow::previous_url() const {
  std::lock_guard lock(mutex_);
  return previous_url_;
}

WindowRecord FakeWindow::record() const {
  std::lock_guard lock(mutex_);
  return record_;
}

bool FakeWindow::wait_until(const std::function<bool(const WindowRecord&)>& done,
                            std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // `done` runs with the mutex held, so it must look only at the record it is given; calling
  // record() from it would lock the same mutex again.
  return changed_.wait_for(lock, timeout, [&] { return done(record_); });
}

// navigate() only records its URL, so the current page changes only when a test sets it here.
void FakeWindow::set_current_url(std::optional<std::string> url) {
  std::lock_guard lock(mutex_);
  current_url_ = std::move(url);
}

void FakeWindow::set_previous_url(std::optional<std::string> url) {
  std::lock_guard lock(mutex_);
  previous_url_ = std::move(url);
}

void FakeWindow::fail_requests(bool fail) {
  std::lock_guard lock(mutex_);
  fail_requests_ = fail;
}

bool FakeWindow::start_navigation(const NavigationRequest& request) {
  return handlers_.navigation(request);
}

NewWindowResponse FakeWindow::request_new_window(const NavigationRequest& request) {
  return handlers_.new_window(request);
}

void FakeWindow::report_page_load(std::string_view url, PageLoadEvent event) {
  handlers_.page_load(*this, url, event);
}

std::shared_ptr<PendingDownload> FakeWindow::start_download(const DownloadRequest& request) {
  auto pending = std::make_shared<PendingDownload>();
  // The handler may answer during this call or later from a worker; the returned object takes the
  // answer either way.
  handlers_.download(*this, request, pending->answer());
  return pending;
}

std::optional<std::filesystem::path> FakeWindow::request_download(const DownloadRequest& request) {
  return start_download(request)->wait();
}

void FakeWindow::report_download_finished(const std::filesystem::path& destination,
                                          bool succeeded) {
  handlers_.download_finished(destination, succeeded);
}

void FakeWindow::report_process_failure(WebProcessFailure failure) {
  handlers_.process_failed(*this, failure);
}

bool FakeWindow::request_authentication(std::string_view url, RequestFrame frame) {
  return handlers_.authentication(*this, url, frame);
}

void FakeWindow::report_window_state(const WindowState& state, bool closing) {
  // A window-state report is dropped when there is no handler for it, as after close().
  if (handlers_.window_state) handlers_.window_state(state, closing);
}

void FakeWindow::report_creation_failed(const Error& cause) { handlers_.creation_failed(cause); }

void FakeWindow::request_close() { handlers_.close_requested(*this); }

void FakeWindow::show_leave_prompt() { handlers_.leave_prompt_shown(*this); }

void FakeWindow::refuse_leaving() { handlers_.leave_refused(*this); }

void FakeWindow::report_page_closed() { handlers_.page_closed(*this); }

void FakeWindow::close() { handlers_ = {}; }

}  // namespace veltrano::fake
