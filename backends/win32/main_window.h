// A top-level window with its one web view. Owned by the window thread; the Window calls made
// from other threads are carried out there through the UiThread, and fail once the window is
// gone.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "ui_thread.h"
#include "webview2/web_view.h"

namespace veltrano::win32 {

class MainWindow final : public Window, public std::enable_shared_from_this<MainWindow> {
 public:
  struct Events {
    std::function<void(WPARAM command)> command;  // a menu item or its accelerator
    // True when `message` was one of the menu's accelerators, whose command has then been sent.
    std::function<bool(MSG& message)> translate_accelerator;
    // The position in `menu` (the window's bar `bar` or one of its menus) that the letter `key`
    // chooses, and whether `key` opens one of the bar's menus.
    std::function<std::optional<UINT>(HMENU bar, HMENU menu, wchar_t key)> mnemonic;
    std::function<bool(wchar_t key)> opens_menu;
    std::function<void(MainWindow&)> destroyed;
    // No new web view could be made after the runtime's browser process ended: the window is
    // hidden, and the client must end.
    std::function<void(const Error& cause)> engine_lost;
  };

  // Registers the window class (once per process) with the default window icon.
  static bool register_class(HICON icon);

  MainWindow(std::shared_ptr<const UiThread> ui, std::string label, Size min_inner_size,
             Events events);
  ~MainWindow() override;

  // Window thread only. Creates the window (menu bar: `menu`, which it then owns), waits for
  // its web view and shows it; on failure nothing stays on screen.
  Result<void> open(const WindowSettings& settings, WebViewHandlers handlers, HMENU menu);
  void destroy();
  HWND handle() const { return handle_; }

  std::string label() const override { return label_; }
  bool set_title(std::string_view title) override;
  bool navigate(std::string_view url) override;
  bool evaluate_script(std::string_view script) override;
  bool reload() override;
  bool stop_loading() override;
  std::optional<std::string> current_url() const override;
  std::optional<std::string> previous_url() const override;
  bool ask_page_to_close() override;
  bool bring_to_front(std::string_view activation) override;

 private:
  static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
  // Queues `request` for this window on the window thread; false when the window is gone or the
  // request could not be queued. A window that closes meanwhile drops it unrun.
  bool on_window_thread(std::function<void(MainWindow&)> request);
  // The web view, made from the settings and handlers the window was opened with.
  // The web view, loading `first_page` (nothing when empty).
  Result<void> create_web_view(std::string first_page);
  // After the runtime's browser process ended: a new web view (this is try `attempt`, from 0).
  void replace_web_view(int attempt);
  // A key event of the page, as the message the window would have had: true when the window
  // takes it (one of the menu's accelerators, or a key that opens the menus), whose command then
  // follows once the engine's event has returned.
  bool take_page_key(UINT message, WPARAM key, LPARAM lparam);
  // For a key the page would swallow, the SC_KEYMENU argument that opens the menus: 0 for the
  // bar (Alt alone, F10), a space for the window menu, a letter for one of the bar's menus.
  std::optional<LPARAM> menu_key(UINT message, WPARAM key, LPARAM lparam);
  void fit_web_view();
  void report_window_state(bool closing);

  std::shared_ptr<const UiThread> ui_;
  const std::string label_;
  const Size min_inner_size_;
  Events events_;
  HWND handle_ = nullptr;
  std::atomic<bool> open_{false};
  WindowSettings settings_;
  WebViewHandlers handlers_;
  std::unique_ptr<webview2::WebView> web_view_;
  int next_replacement_attempt_ = 0;       // the one the retry timer makes
  bool alt_alone_ = false;                 // Alt is down in the page, with no other key since
  bool posting_commands_ = false;          // a page key's command waits for the engine's event
  std::optional<WindowState> last_state_;  // the last one not minimised
  // The window keeps itself while its native window exists, whoever else lets go of it.
  std::shared_ptr<MainWindow> self_;
};

}  // namespace veltrano::win32
