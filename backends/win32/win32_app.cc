#include "win32_app.h"

#include <shlobj.h>

#include <algorithm>
#include <future>
#include <utility>

#include "known_folder.h"
#include "opener.h"
#include "platform/detached_thread.h"
#include "platform/dialog_answer.h"
#include "system_error.h"
#include "task_dialog.h"
#include "veltrano/config/app_settings.h"
#include "window_placement.h"

namespace veltrano::win32 {

namespace {

// The recovery page's heading and message.
constexpr std::string_view kRecoveryHeading = "打开Veltrano";
constexpr std::string_view kRecoveryMessage = "请检查网络连接，再重新打开网站。";
constexpr int kFailureStatus = 101;

}  // namespace

SIZE default_icon_size() {
  const int width = GetSystemMetrics(SM_CXICON);
  const int height = GetSystemMetrics(SM_CYICON);
  return SIZE{width > 0 ? width : 32, height > 0 ? height : 32};
}

Win32App::Win32App(std::shared_ptr<const UiThread> ui) : ui_(std::move(ui)) {}

Result<void> Win32App::set_menu(const MenuBar& bar) {
  Result<std::unique_ptr<ApplicationMenu>> menu = ApplicationMenu::create(bar);
  if (!menu) return menu.error();
  menu_ = *std::move(menu);
  return {};
}

void Win32App::set_menu_listener(std::function<void(std::string_view id)> listener) {
  listener_ = std::move(listener);
}

std::optional<std::filesystem::path> Win32App::local_data_folder() const {
  return known_folder(FOLDERID_LocalAppData);
}

std::optional<std::filesystem::path> Win32App::download_folder() const {
  return known_folder(FOLDERID_Downloads);
}

Result<std::shared_ptr<Window>> Win32App::create_window(const WindowSettings& settings,
                                                        WebViewHandlers handlers) {
  HMENU menu = nullptr;
  if (menu_) {
    menu = menu_->create_menu_bar();
    if (!menu) return Error{"cannot create the window's menu bar"};
  }
  MainWindow::Events events;
  events.command = [this](WPARAM command) {
    if (!menu_ || !listener_) return;
    if (const auto id = menu_->item_id(command)) listener_(*id);
  };
  events.translate_accelerator = [this](MSG& message) { return translate_accelerator(message); };
  events.mnemonic = [this](HMENU bar, HMENU shown, wchar_t key) -> std::optional<UINT> {
    if (!menu_) return std::nullopt;
    return menu_->mnemonic_position(bar, shown, key);
  };
  events.opens_menu = [this](wchar_t key) { return menu_ && menu_->opens_menu(key); };
  events.destroyed = [this](MainWindow& window) { window_destroyed(window); };
  events.engine_lost = [this](const Error&) { engine_lost(); };
  auto window =
      std::make_shared<MainWindow>(ui_, settings.label, settings.min_inner_size, std::move(events));
  if (Result<void> opened = window->open(settings, std::move(handlers), menu); !opened) {
    return opened.error();
  }
  windows_.add(window);
  return std::shared_ptr<Window>(window);
}

std::vector<Rect> Win32App::work_areas() const { return logical_work_areas(); }

std::shared_ptr<Window> Win32App::find_window(std::string_view label) const {
  return windows_.find(label);
}

void Win32App::window_destroyed(MainWindow& window) {
  // Closing the last window ends the application normally.
  if (windows_.remove(window) && !ending_) PostQuitMessage(0);
}

void Win32App::engine_lost() {
  // The page the user would otherwise have been shown, as a dialog; then the client ends as
  // after a failed start.
  show_task_dialog(MessageDialog{
      .title = std::string(config::kProductName),
      .message = std::string(kRecoveryHeading) + "\n" + std::string(kRecoveryMessage),
  });
  PostQuitMessage(kFailureStatus);
}

bool Win32App::show_message_dialog(const MessageDialog& dialog) {
  // On the window thread the wait would hold up the loop that shows the dialog.
  if (ui_->is_current()) return false;
  auto answer = std::make_shared<DialogAnswer>();
  std::future<bool> future = answer->future();
  // A request that is not queued, or dropped unrun when the loop ends, answers false.
  ui_->run([dialog, answer = std::move(answer)] { answer->give(show_task_dialog(dialog)); });
  return future.get();
}

bool Win32App::open_with_default_handler(std::string_view url) {
  return win32::open_with_default_handler(url);
}

void Win32App::request_exit(int code) {
  // The loop ends on its own thread. A request that cannot be queued comes when the loop has
  // already ended and the process is ending; exiting from here would tear the process down
  // under the loop thread's feet.
  ui_->run([code] { PostQuitMessage(code); });
}

bool Win32App::start_thread(std::function<void()> body, std::size_t stack_size) {
  return start_detached_thread(std::move(body), stack_size).has_value();
}

bool Win32App::translate_accelerator(MSG& message) const {
  if (!menu_ || !menu_->accelerators() || !message.hwnd) return false;
  HWND root = GetAncestor(message.hwnd, GA_ROOT);
  if (!windows_.find_if([root](const MainWindow& window) { return window.handle() == root; })) {
    return false;
  }
  // Outside the registry's lock: the command it sends runs the menu listener, which looks
  // windows up.
  return TranslateAcceleratorW(root, menu_->accelerators(), &message) != 0;
}

void Win32App::close_windows() {
  ending_ = true;
  for (const auto& window : windows_.snapshot()) window->destroy();
}

}  // namespace veltrano::win32
