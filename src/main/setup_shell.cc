#include "main/setup_shell.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "main/compiled_addresses.h"
#include "main/handle_download.h"
#include "main/handle_login_request.h"
#include "main/handle_menu_command.h"
#include "main/handle_process_failure.h"
#include "main/main_window.h"
#include "main/program_entry.h"
#include "main/shell_state.h"
#include "main/track_page_load.h"
#include "navigation/guard_navigation.h"
#include "navigation/handle_new_window.h"
#include "navigation/refusal_burst.h"
#include "navigation/refuse_committed_document.h"
#include "url/url.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

// The same text whether the backend fails to make the main window at once or after setup.
Error main_window_not_created(const Error& cause) {
  return Error{"cannot create the main window: " + cause.text};
}

// The accelerators are parsed here, once for every platform: a text that names no key ends
// start-up the same way everywhere.
Result<MenuBar> application_menu() {
  std::optional<Error> error;
  const auto item = [&error](std::string_view id, std::string_view label,
                             std::string_view accelerator = {}) {
    MenuItem made{.id = std::string(id),
                  .label = std::string(label),
                  .enabled = true,
                  .accelerator = std::nullopt};
    if (!accelerator.empty()) {
      made.accelerator = parse_accelerator(accelerator);
      if (!made.accelerator && !error) {
        error = Error{"the accelerator \"" + std::string(accelerator) + "\" of the menu item \"" +
                      made.id + "\" is not understood"};
      }
    }
    return made;
  };
  MenuBar bar{
      .menus = {
          Submenu{.label = "页面",
                  .entries = {item(menu_id::kHome, "首页", "Alt+Home"),
                              item(menu_id::kBack, "返回", "Alt+Left"),
                              item(menu_id::kRefresh, "刷新 / 重新连接", "F5"), MenuSeparator{},
                              item(menu_id::kBrowser, "在浏览器打开"), MenuSeparator{},
                              item(menu_id::kQuit, "退出")}},
          Submenu{.label = "帮助",
                  .entries = {item(menu_id::kAbout, "关于" + std::string(config::kProductName))}},
      }};
  if (error) return *std::move(error);
  return bar;
}

// The engine reports addresses as text; one that does not parse is let through (navigation),
// denied (new window) or ignored (page load) without asking the core's handlers.
WebViewHandlers web_view_handlers(const AppHandle& app, const ShellState& state,
                                  const ShellOptions& options) {
  return WebViewHandlers{
      .navigation =
          [app, load_generation = state.load_generation, dialog_gate = state.dialog_gate,
           delay = options.watchdog_delay,
           refusals = std::make_shared<RefusalBurst>()](std::string_view address) {
            const std::optional<Url> url = parse_url(address);
            if (!url) return true;
            const auto now = RefusalBurst::Clock::now();
            if (guard_navigation(app, *url, load_generation, dialog_gate, delay)) {
              refusals->allowed(now);
              return true;
            }
            count_refusal(*app, *refusals, now);
            return false;
          },
      .new_window =
          [app, dialog_gate = state.dialog_gate](std::string_view address) {
            const std::optional<Url> url = parse_url(address);
            return url ? handle_new_window(app, *url, dialog_gate) : NewWindowResponse::Deny;
          },
      .page_load =
          [app, load_generation = state.load_generation, dialog_gate = state.dialog_gate,
           documents = std::make_shared<CommittedDocuments>()](
              Window& window, std::string_view address, PageLoadEvent event) {
            const std::optional<Url> url = parse_url(address);
            if (!url) return;
            track_page_load(window, *url, event, *load_generation);
            if (event == PageLoadEvent::Started) {
              check_committed_document(app, window, *url, *documents, dialog_gate,
                                       std::chrono::steady_clock::now());
            }
          },
      .download =
          [app, load_generation = state.load_generation, dialog_gate = state.dialog_gate,
           download_worker = state.download_worker](Window& window, const DownloadRequest& request,
                                                    DownloadAnswer answer) {
            handle_download(app, window, request, *load_generation, dialog_gate, download_worker,
                            std::move(answer));
          },
      .download_finished =
          [app, dialog_gate = state.dialog_gate](const std::filesystem::path& destination,
                                                 bool succeeded) {
            finish_download(app, destination, succeeded, dialog_gate);
          },
      .process_failed =
          [load_generation = state.load_generation](Window& window, WebProcessFailure failure) {
            handle_process_failure(window, failure, *load_generation);
          },
      .authentication =
          [load_generation = state.load_generation](Window& window, std::string_view address,
                                                    RequestFrame frame) {
            return handle_login_request(window, address, frame, *load_generation);
          },
      .creation_failed =
          [app](const Error& cause) { end_start_up(app, main_window_not_created(cause)); },
  };
}

}  // namespace

Result<void> setup_shell(const AppHandle& app, const ShellOptions& options) {
  const ShellState state;

  // Before the window exists, so the window shows the menu from its first frame.
  const Result<MenuBar> menu = application_menu();
  const Result<void> set = menu ? app->set_menu(*menu) : Result<void>(menu.error());
  if (!set) return Error{"cannot set the application menu: " + set.error().text};

  WindowSettings settings{.label = std::string(kMainWindowLabel),
                          .title = std::string(config::kProductTitle),
                          .first_page = std::string(recovery_page().href()),
                          .inner_size = {.width = 1280, .height = 840},
                          .min_inner_size = {.width = 800, .height = 600},
                          .data_folder = {},
                          .file_drop_handling = false,
                          .zoom_keys = true,
                          .developer_tools = false};
  const std::optional<std::filesystem::path> local_data = app->local_data_folder();
  if (!local_data) return Error{"cannot resolve the local application data folder"};
  settings.data_folder = *local_data / config::kIdentifier / "webview-profile";

  Result<std::shared_ptr<Window>> created =
      app->create_window(settings, web_view_handlers(app, state, options));
  if (!created) return main_window_not_created(created.error());
  const std::shared_ptr<Window> window = *std::move(created);
  if (!window) return Error{"cannot create the main window"};

  app->set_menu_listener([app, dialog_gate = state.dialog_gate](std::string_view id) {
    handle_menu_command(app, id, dialog_gate);
  });

  if (!window->navigate(service_home().href())) {
    return Error{"cannot request the navigation to " + std::string(service_home().href())};
  }
  return {};
}

}  // namespace veltrano
