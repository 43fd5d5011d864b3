/*
 * Builds the menu bar, the main window and the closures that answer the web view's events, then
 * sends the window to the service. The handlers share one set of counted objects: the dialog gate,
 * the load counter, the declined requests, the download worker and the leave request. Each closure
 * copies the pointers it needs, so these objects outlive the call that made them. The steps depend
 * on their order: menu, window settings, saved state, window with its handlers, menu listener,
 * first navigation. The first step that fails ends the sequence with an Error, while a window
 * creation that fails later arrives through the creation_failed handler.
 */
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
#include "main/handle_permission_request.h"
#include "main/handle_process_failure.h"
#include "main/leave_program.h"
#include "main/main_window.h"
#include "main/print_page.h"
#include "main/program_entry.h"
#include "main/shell_state.h"
#include "main/track_page_load.h"
#include "main/window_state.h"
#include "main/window_state_keeper.h"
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
  // Filled by the lambda through its reference, so the whole bar can be built in one expression
  // and checked once afterwards.
  std::optional<Error> error;
  const auto item = [&error](std::string_view id, std::string_view label, char mnemonic,
                             std::string_view accelerator = {}) {
    MenuItem made{.id = std::string(id),
                  .label = std::string(label),
                  .enabled = true,
                  .accelerator = std::nullopt,
                  .mnemonic = mnemonic};
    // An item without a shortcut passes an empty text. It must skip the parser, or its missing key
    // would count as an error.
    if (!accelerator.empty()) {
      made.accelerator = parse_accelerator(accelerator);
      // Only the first failure is kept. Braced lists are evaluated from left to right, so it names
      // the bad item that stands first in the menu.
      if (!made.accelerator && !error) {
        error = Error{"the accelerator \"" + std::string(accelerator) + "\" of the menu item \"" +
                      made.id + "\" is not understood"};
      }
    }
    return made;
  };
  // The joined label of the last item is a temporary string seen through a string_view. That holds
  // because the lambda copies it into the item before the expression ends.
  MenuBar bar{.menus = {
                  Submenu{.label = "页面",
                          .entries = {item(menu_id::kHome, "首页", 'h', "Alt+Home"),
                                      item(menu_id::kBack, "返回", 'b', "Alt+Left"),
                                      item(menu_id::kRefresh, "刷新 / 重新连接", 'r', "F5"),
                                      MenuSeparator{}, item(menu_id::kBrowser, "在浏览器打开", 'o'),
                                      MenuSeparator{}, item(menu_id::kQuit, "退出", 'q')},
                          .mnemonic = 'p'},
                  Submenu{.label = "帮助",
                          .entries = {item(menu_id::kAbout,
                                           "关于" + std::string(config::kProductName), 'a')},
                          .mnemonic = 'h'},
              }};
  if (error) return *std::move(error);
  return bar;
}

// The engine reports addresses as text; one that does not parse is let through (navigation),
// denied (new window, unless it opens an empty window) or ignored (page load).
WebViewHandlers web_view_handlers(const AppHandle& app, const ShellState& state,
                                  const ShellOptions& options,
                                  const std::filesystem::path& data_folder,
                                  std::shared_ptr<WindowStateKeeper> keeper) {
  // No closure keeps a reference to `state`, `options` or `data_folder`: events arrive long after
  // setup_shell has returned, so each captures counted pointers or plain values instead. Objects
  // made inside a capture, such as the RefusalBurst, are created once here and last from one event
  // to the next.
  return WebViewHandlers{
      .navigation =
          [app, load_generation = state.load_generation, dialog_gate = state.dialog_gate,
           declined = state.declined_requests, delay = options.watchdog_delay,
           refusals = std::make_shared<RefusalBurst>()](const NavigationRequest& request) {
            const std::optional<Url> url = parse_url(request.url);
            // Without a parsed address guard_navigation has nothing to judge, so the engine's own
            // verdict stands: true lets the load go on, unless the engine has already refused it.
            if (!url) return !request.refused_by_engine;
            const auto now = RefusalBurst::Clock::now();
            if (guard_navigation(app, *url, page_ask(request, declined), request.refused_by_engine,
                                 load_generation, dialog_gate, delay)) {
              // Allowed and refused navigations go to the same RefusalBurst, with the time read
              // before the guard ran.
              refusals->allowed(now);
              return true;
            }
            count_refusal(*app, *refusals, now);
            return false;
          },
      .new_window =
          [app, dialog_gate = state.dialog_gate,
           declined = state.declined_requests](const NavigationRequest& request) {
            // The address goes on as text, unlike in the navigation handler, so an address that
            // does not parse still reaches handle_new_window, which decides on it.
            return handle_new_window(app, request.url, page_ask(request, declined), dialog_gate);
          },
      .page_load =
          [app, load_generation = state.load_generation, dialog_gate = state.dialog_gate,
           declined = state.declined_requests, leave = state.leave,
           documents = std::make_shared<CommittedDocuments>()](
              Window& window, std::string_view address, PageLoadEvent event) {
            // Both resets come before the address is parsed. After the early return below they
            // would be skipped for an address that does not parse, and the declined requests and
            // the leave request would still be those of the page before.
            if (event == PageLoadEvent::Started) {
              declined->new_document();
              page_replaced(*leave);
            }
            const std::optional<Url> url = parse_url(address);
            if (!url) return;
            // track_page_load does nothing for Started, and the check after it runs for Started
            // only, so one event never sets off both.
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
            // Every download passes the same SerialWorker, which keeps their jobs from
            // overlapping. Its queue() may be called from one thread only, so this handler must
            // stay on the event loop.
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
      .permission =
          [app, dialog_gate = state.dialog_gate,
           answers = std::make_shared<PermissionAnswers>(data_folder / kPermissionAnswersFile)](
              Window&, const PermissionRequest& request, PermissionAnswer answer) {
            // One PermissionAnswers object, made with the handlers on a file in the data folder,
            // serves all requests.
            handle_permission_request(app, request, std::move(answer), answers, dialog_gate);
          },
      .authentication =
          [load_generation = state.load_generation](Window& window, std::string_view address,
                                                    RequestFrame frame) {
            return handle_login_request(window, address, frame, *load_generation);
          },
      .close_requested = [app, leave = state.leave, deadline = options.leave_deadline](
                             Window& window) { leave_program(app, window, leave, deadline); },
      .leave_prompt_shown = [leave = state.leave](Window&) { leave_prompt_shown(*leave); },
      .leave_refused = [leave = state.leave](Window&) { leave_refused(*leave); },
      .page_closed = [app, leave = state.leave](Window&) { page_closed(app, *leave); },
      .print = [](std::string_view address) { return allow_print(address); },
      .window_state = [app, keeper = std::move(keeper)](
                          const WindowState& window,
                          bool closing) { keeper->changed(*app, window, closing); },
      .creation_failed =
          [app](const Error& cause) { end_start_up(app, main_window_not_created(cause)); },
  };
}

}  // namespace

Result<void> setup_shell(const AppHandle& app, const ShellOptions& options) {
  // Ends with this call. Its members live on through the copies held by the window's handlers and
  // the menu listener.
  const ShellState state;

  // Before the window exists, so the window shows the menu from its first frame.
  const Result<MenuBar> menu = application_menu();
  // A menu that could not be built becomes a failed Result here, so a bad accelerator and a
  // refusal by the platform are reported with the same prefix.
  const Result<void> set = menu ? app->set_menu(*menu) : Result<void>(menu.error());
  if (!set) return Error{"cannot set the application menu: " + set.error().text};

  // The window opens on the recovery page; the service is requested only at the end of this
  // function. Data folder, size, maximised, position and zoom are provisional here and are
  // overwritten below, before the window is created.
  WindowSettings settings{.label = std::string(kMainWindowLabel),
                          .title = std::string(config::kProductTitle),
                          .first_page = std::string(recovery_page().href()),
                          .inner_size = kDefaultWindowState.inner_size,
                          .min_inner_size = kMinimumInnerSize,
                          .maximised = false,
                          .position = std::nullopt,
                          .zoom = 1.0,
                          .data_folder = {},
                          .file_drop_handling = false,
                          .zoom_keys = true,
                          .developer_tools = false};
  const std::optional<std::filesystem::path> local_data = app->local_data_folder();
  if (!local_data) return Error{"cannot resolve the local application data folder"};
  // What is kept between runs lies under one folder per identifier: the web view's data in a
  // subfolder, the window's state in a file beside it.
  const std::filesystem::path profile = *local_data / config::kIdentifier;
  settings.data_folder = profile / "webview-profile";

  // As the user left it, as far as it fits the monitors of this start.
  const std::filesystem::path state_file = profile / "window-state";
  // With no saved state this yields the defaults: 1280 by 840, not maximised, no position, zoom
  // 1.0. The values are checked against the work areas of this start, since the monitors may have
  // changed since the file was written.
  const WindowState start = usable_window_state(load_window_state(state_file), app->work_areas());
  settings.inner_size = start.inner_size;
  settings.maximised = start.maximised;
  settings.position = start.position;
  settings.zoom = start.zoom;
  // Moved into the window_state handler below, which then holds it; this function keeps no pointer
  // to it and must not use it afterwards.
  auto keeper = std::make_shared<WindowStateKeeper>(state_file, options.window_state_delay);

  Result<std::shared_ptr<Window>> created = app->create_window(
      settings, web_view_handlers(app, state, options, settings.data_folder, std::move(keeper)));
  if (!created) return main_window_not_created(created.error());
  const std::shared_ptr<Window> window = *std::move(created);
  // A successful result can still carry a null pointer. It has no cause to add to the text, and it
  // must be caught before the navigation below dereferences it.
  if (!window) return Error{"cannot create the main window"};

  // Shares the gate with the web view's handlers, so a dialog opened from the menu and one opened
  // by the page exclude each other. It also shares the leave request and its deadline with the
  // window's close handler.
  app->set_menu_listener([app, dialog_gate = state.dialog_gate, leave = state.leave,
                          deadline = options.leave_deadline](std::string_view id) {
    handle_menu_command(app, id, dialog_gate, leave, deadline);
  });

  // Comes last, when the handlers that judge and follow the load are in place. Only a request that
  // cannot be made fails here; a service load that fails later reaches the page_load handler,
  // which brings the recovery page.
  if (!window->navigate(service_home().href())) {
    return Error{"cannot request the navigation to " + std::string(service_home().href())};
  }
  return {};
}

}  // namespace veltrano
