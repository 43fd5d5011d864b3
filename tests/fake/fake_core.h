// The core's handlers called one by one, on a fake application with a main window, with the
// shared state in the test's hands so that the counter and the gate can be read and set.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "fake/fake_app.h"
#include "fake/fake_shell.h"
#include "main/shell_state.h"
#include "platform/platform.h"
#include "url/url.h"

namespace veltrano::fake {

// Parses a URL a test spells out; a typo fails loudly instead of testing nothing.
Url url(std::string_view text);

// Addresses the tests use: a page of the service, the service's home, the recovery page.
std::string service_page(std::string_view path_and_more);
std::string service_home();
std::string recovery_page();

struct FakeCore {
  FakeCore();
  ~FakeCore() { app->shut_down(); }
  FakeCore(const FakeCore&) = delete;
  FakeCore& operator=(const FakeCore&) = delete;

  // Through guard_navigation and handle_new_window, as the engine reports them (`request.url`
  // is not read: `target` is the address).
  bool navigate(std::string_view target, const NavigationRequest& request = {});
  NewWindowResponse open_new_window(std::string_view target, const NavigationRequest& request = {});
  void page_load(std::string_view current, PageLoadEvent event);
  void menu(std::string_view id);
  std::shared_ptr<PendingDownload> start_download(const DownloadRequest& request);
  std::optional<std::filesystem::path> download(const DownloadRequest& request);  // and its answer
  void download_finished(const std::filesystem::path& destination, bool succeeded);
  void process_failed(WebProcessFailure failure);
  std::uint64_t generation() const { return state.load_generation->load(); }
  bool gate_held() const { return state.dialog_gate->load(); }

  std::shared_ptr<FakeApp> app = std::make_shared<FakeApp>();
  ShellState state;
  std::shared_ptr<FakeWindow> window;
  std::chrono::milliseconds watchdog_delay = kShortWatchdogDelay;
};

}  // namespace veltrano::fake
