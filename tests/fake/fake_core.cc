/*
 * Lets a test call the core's handlers directly, passing each the fake application or its main
 * window along with the parts of the shared state it takes. The constructor creates the main
 * window, so every later call has one to work on. Addresses are parsed on the way in where a
 * handler takes a Url, and are passed as text where it does not.
 */
#include "fake/fake_core.h"

#include <stdexcept>
#include <string>

#include "main/handle_download.h"
#include "main/handle_menu_command.h"
#include "main/handle_process_failure.h"
#include "main/track_page_load.h"
#include "navigation/guard_navigation.h"
#include "navigation/handle_new_window.h"
#include "veltrano/config/app_settings.h"

namespace veltrano::fake {

Url url(std::string_view text) {
  std::optional<Url> parsed = parse_url(text);
  if (!parsed) throw std::invalid_argument("not a URL: " + std::string(text));
  return *parsed;
}

std::string service_page(std::string_view path_and_more) {
  // Joined as plain text without parsing, so a path must bring its own leading '/', or it would
  // run on into the host name.
  return "https://" + std::string(config::kServiceHost) + std::string(path_and_more);
}

// Goes through the parser so that the text has the same serialised form as the href() of a parsed
// address.
std::string service_home() { return std::string(url(config::kServiceHome).href()); }

std::string recovery_page() { return std::string(url(config::kRecoveryPage).href()); }

FakeCore::FakeCore() {
  WindowSettings settings;
  settings.label = "main";
  // This call is recorded too: "create_window" is the first entry in the application's calls.
  static_cast<void>(app->create_window(settings, WebViewHandlers{}));  // main_window() has it
  window = app->main_window();
}

bool FakeCore::navigate(std::string_view target, const NavigationRequest& request) {
  // url() throws on an address that does not parse, so such a target never reaches the guard;
  // open_new_window() passes the raw text on.
  return guard_navigation(app, url(target), page_ask(request, state.declined_requests),
                          request.refused_by_engine, state.load_generation, state.dialog_gate,
                          watchdog_delay);
}

NewWindowResponse FakeCore::open_new_window(std::string_view target,
                                            const NavigationRequest& request) {
  return handle_new_window(app, target, page_ask(request, state.declined_requests),
                           state.dialog_gate);
}

void FakeCore::page_load(std::string_view current, PageLoadEvent event) {
  // Runs before the tracking below, and only for Started; other events leave the declined requests
  // as they are.
  if (event == PageLoadEvent::Started) state.declined_requests->new_document();
  track_page_load(*window, url(current), event, *state.load_generation);
}

void FakeCore::menu(std::string_view id) {
  handle_menu_command(app, id, state.dialog_gate, state.leave);
}

std::shared_ptr<PendingDownload> FakeCore::start_download(const DownloadRequest& request) {
  auto pending = std::make_shared<PendingDownload>();
  handle_download(app, *window, request, *state.load_generation, state.dialog_gate,
                  state.download_worker, pending->answer());
  return pending;
}

std::optional<std::filesystem::path> FakeCore::download(const DownloadRequest& request) {
  // Waits on the calling thread, so a test that has to act before the answer arrives uses
  // start_download() instead.
  return start_download(request)->wait();
}

void FakeCore::download_finished(const std::filesystem::path& destination, bool succeeded) {
  finish_download(app, destination, succeeded, state.dialog_gate);
}

void FakeCore::process_failed(WebProcessFailure failure) {
  handle_process_failure(*window, failure, *state.load_generation);
}

}  // namespace veltrano::fake
