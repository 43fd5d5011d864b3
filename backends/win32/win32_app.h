// The App of the Win32 backend: the application-wide menu, the windows, the dialog facility and
// the opener. Handles are shared with worker threads; everything that touches a window runs on
// the window thread.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "application_menu.h"
#include "main_window.h"
#include "platform/platform.h"
#include "platform/window_registry.h"
#include "ui_thread.h"

namespace veltrano::win32 {

class Win32App final : public App {
 public:
  explicit Win32App(std::shared_ptr<const UiThread> ui);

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

  // For the message loops and the keys typed in the page: true when `message` was one of the
  // menu's accelerators, whose command has then been sent.
  bool translate_accelerator(MSG& message) const;
  // When the loop has ended: closes the windows that are still open.
  void close_windows();

 private:
  void window_destroyed(MainWindow& window);
  // A window's web view could not be made again after the runtime's browser process ended.
  void engine_lost();

  std::shared_ptr<const UiThread> ui_;
  std::unique_ptr<ApplicationMenu> menu_;           // window thread only
  std::function<void(std::string_view)> listener_;  // window thread only
  bool ending_ = false;                             // window thread only
  WindowRegistry<MainWindow> windows_;
};

// The system's standard icon size (32 where a metric is not positive).
SIZE default_icon_size();

}  // namespace veltrano::win32
