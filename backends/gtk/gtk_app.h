// The application handle that the core drives: menu, main window, dialogs, opener, exit.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/window_registry.h"

namespace veltrano::gtk {

class GtkWebWindow;

// The user's local data folder, with or without a display.
std::optional<std::filesystem::path> user_data_folder();

class GtkApp final : public App, public std::enable_shared_from_this<GtkApp> {
 public:
  // Both objects must outlive the handle's use on the main loop; the framework keeps them.
  GtkApp(GtkApplication* application, WebKitWebContext* context);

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

  // The status the process ends with: 0 unless an exit with another code was requested.
  int exit_code() const { return exit_code_.load(); }

 private:
  GtkApplication* const application_;
  WebKitWebContext* const context_;
  std::function<void(std::string_view id)> menu_listener_;  // main loop only
  std::atomic<int> exit_code_{0};
  WindowRegistry<GtkWebWindow> windows_;
};

}  // namespace veltrano::gtk
