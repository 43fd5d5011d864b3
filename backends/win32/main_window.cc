#include "main_window.h"

#include <utility>

#include "dpi.h"
#include "print_key.h"
#include "system_error.h"
#include "utf.h"
#include "window_front.h"
#include "window_placement.h"

namespace veltrano::win32 {
namespace {

constexpr wchar_t kClassName[] = L"VeltranoMainWindow";
// A browser process that has just ended may still hold the profile for a moment.
constexpr int kReplacementAttempts = 3;
constexpr UINT kReplacementPauseMs = 1000;
constexpr UINT_PTR kReplacementTimer = 1;

}  // namespace

bool MainWindow::register_class(HICON icon) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = window_proc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hIcon = icon;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kClassName;
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

MainWindow::MainWindow(std::shared_ptr<const UiThread> ui, std::string label, Size min_inner_size,
                       Events events)
    : ui_(std::move(ui)),
      label_(std::move(label)),
      min_inner_size_(min_inner_size),
      events_(std::move(events)) {}

MainWindow::~MainWindow() = default;

Result<void> MainWindow::open(const WindowSettings& settings, WebViewHandlers handlers,
                              HMENU menu) {
  const std::wstring title = to_utf16(settings.title);
  // Hidden until the web view exists: a runtime that fails to start leaves nothing on screen.
  handle_ = CreateWindowExW(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, menu,
                            GetModuleHandleW(nullptr), this);
  if (!handle_) {
    const DWORD error = GetLastError();
    if (menu) DestroyMenu(menu);
    return Error{"cannot create the window: " + describe_error(error)};
  }
  place_window(handle_, settings);

  settings_ = settings;
  handlers_ = std::move(handlers);
  if (Result<void> created = create_web_view(settings_.first_page); !created) {
    destroy();
    return created;
  }
  open_ = true;
  show_placed(handle_, settings_);
  UpdateWindow(handle_);
  return {};
}

Result<void> MainWindow::create_web_view(std::string first_page) {
  webview2::HostEvents host{
      .accelerator = [this](UINT message, WPARAM key,
                            LPARAM lparam) { return take_page_key(message, key, lparam); },
      // Queued: the web view is not replaced from inside its own event.
      .engine_ended =
          [this] {
            ui_->run([weak = weak_from_this()] {
              if (const std::shared_ptr<MainWindow> self = weak.lock(); self && self->open_) {
                self->replace_web_view(/*attempt=*/0);
              }
            });
          },
      .zoom_changed = [this] { report_window_state(false); },
      .run_later = [ui = ui_](std::function<void()> task) { return ui->run(std::move(task)); },
  };
  WindowSettings settings = settings_;
  settings.first_page = std::move(first_page);
  auto web_view = webview2::WebView::create(handle_, settings, handlers_, std::move(host), *this);
  if (!web_view) return web_view.error();
  web_view_ = *std::move(web_view);
  if (IsIconic(handle_)) web_view_->set_visible(false);  // made again while minimised
  fit_web_view();
  if (GetFocus() == handle_) web_view_->focus();
  return {};
}

void MainWindow::replace_web_view(int attempt) {
  // Creating the web view runs the loop, in which the window may close and let go of itself.
  const std::shared_ptr<MainWindow> keep = shared_from_this();
  web_view_.reset();
  // The new view loads nothing of its own: what it shows is the core's answer to the report.
  const Result<void> created = create_web_view(/*first_page=*/"");
  if (!open_) {  // closed meanwhile: a view made for it goes at once
    web_view_.reset();
    return;
  }
  if (created) {
    if (handlers_.process_failed) handlers_.process_failed(*this, WebProcessFailure::EngineEnded);
    return;
  }
  if (attempt + 1 < kReplacementAttempts) {
    next_replacement_attempt_ = attempt + 1;
    if (SetTimer(handle_, kReplacementTimer, kReplacementPauseMs, nullptr)) return;
  }
  // Never a window without its page.
  ShowWindow(handle_, SW_HIDE);
  if (events_.engine_lost) events_.engine_lost(created.error());
}

// Through the same table and translation as the keys the message loop sees, so both take exactly
// the same modifiers (the thread's key state, which the page's input shares). The engine waits
// for this answer: the command is posted, to run once its event has returned.
bool MainWindow::take_page_key(UINT message, WPARAM key, LPARAM lparam) {
  // The runtime prints on Ctrl+P; the core says for which pages. Refused, the keys end here.
  if (is_print_key(message, key)) {
    const std::optional<std::string> page = web_view_ ? web_view_->source() : std::nullopt;
    return !(page && handlers_.print && handlers_.print(*page));
  }
  if (const std::optional<LPARAM> menu = menu_key(message, key, lparam)) {
    PostMessageW(handle_, WM_SYSCOMMAND, SC_KEYMENU, *menu);
    return true;
  }
  MSG translated{};
  translated.hwnd = handle_;
  translated.message = message;
  translated.wParam = key;
  translated.lParam = lparam;
  posting_commands_ = true;
  const bool taken = events_.translate_accelerator && events_.translate_accelerator(translated);
  posting_commands_ = false;
  return taken;
}

// What the window's default handling does with these keys, which never reach it while the page
// has the focus.
std::optional<LPARAM> MainWindow::menu_key(UINT message, WPARAM key, LPARAM lparam) {
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  const auto pressed = [](int modifier) { return (GetKeyState(modifier) & 0x8000) != 0; };
  if (key == VK_MENU) {
    const bool repeat = (lparam & (1 << 30)) != 0;
    if (down) {
      if (!repeat) alt_alone_ = true;
      return std::nullopt;
    }
    if (std::exchange(alt_alone_, false)) return 0;
    return std::nullopt;
  }
  if (!down) return std::nullopt;
  alt_alone_ = false;
  const bool alt = (lparam & (1 << 29)) != 0;
  const bool control = pressed(VK_CONTROL);
  const bool shift = pressed(VK_SHIFT);
  if (key == VK_F10 && !alt && !control && !shift) return 0;
  if (!alt || control) return std::nullopt;
  if (key == VK_SPACE && !shift) return L' ';
  if (key >= 'A' && key <= 'Z' && events_.opens_menu &&
      events_.opens_menu(static_cast<wchar_t>(key))) {
    return static_cast<LPARAM>(key - 'A' + 'a');
  }
  return std::nullopt;
}

void MainWindow::destroy() {
  if (handle_) DestroyWindow(handle_);
}

bool MainWindow::on_window_thread(std::function<void(MainWindow&)> request) {
  if (!open_) return false;
  return ui_->run([weak = weak_from_this(), request = std::move(request)] {
    if (const auto self = weak.lock(); self && self->open_) request(*self);
  });
}

bool MainWindow::set_title(std::string_view title) {
  return on_window_thread(
      [title = to_utf16(title)](MainWindow& self) { SetWindowTextW(self.handle_, title.c_str()); });
}

bool MainWindow::navigate(std::string_view url) {
  return on_window_thread([url = std::string(url)](MainWindow& self) {
    if (self.web_view_) self.web_view_->navigate(url);
  });
}

bool MainWindow::evaluate_script(std::string_view script) {
  return on_window_thread([script = std::string(script)](MainWindow& self) {
    if (self.web_view_) self.web_view_->execute_script(script);
  });
}

bool MainWindow::reload() {
  return on_window_thread([](MainWindow& self) {
    if (self.web_view_) self.web_view_->reload();
  });
}

bool MainWindow::ask_page_to_close() {
  // A window without a web view has no page to ask: the core's deadline ends the program.
  return on_window_thread([](MainWindow& self) {
    if (self.web_view_) self.web_view_->ask_page_to_close();
  });
}

bool MainWindow::bring_to_front(std::string_view) {
  return on_window_thread([](MainWindow& self) { bring_window_to_front(self.handle_); });
}

bool MainWindow::stop_loading() {
  return on_window_thread([](MainWindow& self) {
    if (self.web_view_) self.web_view_->stop();
  });
}

std::optional<std::string> MainWindow::current_url() const {
  if (!open_ || !ui_->is_current() || !web_view_) return std::nullopt;
  return web_view_->source();
}

// WebView2 tells whether there is an entry to go back to, not its address.
std::optional<std::string> MainWindow::previous_url() const { return std::nullopt; }

void MainWindow::report_window_state(bool closing) {
  // Minimised, the window keeps the state it had before; that is the one to save.
  if (std::optional<WindowState> state = open_ ? placement_state(handle_) : std::nullopt) {
    state->zoom = web_view_ ? web_view_->zoom_factor() : settings_.zoom;
    last_state_ = state;
  }
  if (last_state_ && handlers_.window_state) handlers_.window_state(*last_state_, closing);
}

void MainWindow::fit_web_view() {
  RECT client{};
  if (web_view_ && GetClientRect(handle_, &client)) web_view_->set_bounds(client);
}

LRESULT CALLBACK MainWindow::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->handle_ = window;
    self->self_ = self->shared_from_this();
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->handle_ = nullptr;
    // Possibly the last reference: the object goes once this, the window's last message, is
    // answered.
    const std::shared_ptr<MainWindow> last_message = std::move(self->self_);
    return DefWindowProcW(window, message, wparam, lparam);
  }
  try {
    return self->handle_message(message, wparam, lparam);
  } catch (...) {  // never into the system's dispatcher
    return DefWindowProcW(window, message, wparam, lparam);
  }
}

LRESULT MainWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETMINMAXINFO: {
      const SIZE minimum = outer_size_for_client(handle_, min_inner_size_, window_dpi(handle_));
      reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = POINT{minimum.cx, minimum.cy};
      return 0;
    }
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(handle_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      if (web_view_ &&
          (wparam == SIZE_MINIMIZED || wparam == SIZE_RESTORED || wparam == SIZE_MAXIMIZED)) {
        web_view_->set_visible(wparam != SIZE_MINIMIZED);
      }
      fit_web_view();
      report_window_state(false);
      return 0;
    case WM_MOVE:
      if (web_view_) web_view_->parent_window_moved();
      report_window_state(false);
      return 0;
    case WM_SETFOCUS:
      // Activating the window gives it the focus; the keyboard belongs to the page.
      if (web_view_) web_view_->focus();
      return 0;
    case WM_COMMAND:
      // Menu items send 0 in the high word, accelerators 1; controls send their handle.
      if (posting_commands_) {
        PostMessageW(handle_, message, wparam, lparam);
        return 0;
      }
      if (HIWORD(wparam) <= 1 && lparam == 0 && events_.command) {
        events_.command(LOWORD(wparam));
        return 0;
      }
      break;
    case WM_MENUCHAR:
      if (events_.mnemonic) {
        if (const std::optional<UINT> position = events_.mnemonic(
                GetMenu(handle_), reinterpret_cast<HMENU>(lparam), LOWORD(wparam))) {
          return MAKELRESULT(*position, MNC_EXECUTE);
        }
      }
      break;
    case WM_TIMER:
      if (wparam != kReplacementTimer) break;
      KillTimer(handle_, kReplacementTimer);
      replace_web_view(next_replacement_attempt_);
      return 0;
    case WM_CLOSE:
      // The close button and Alt+F4: the core asks the page and ends the program itself.
      if (!handlers_.close_requested) break;
      handlers_.close_requested(*this);
      return 0;
    case WM_QUERYENDSESSION:
      // The session waits while the page is asked (the system lists the program as holding up
      // the end); the program's end then lets it go on.
      if (!handlers_.close_requested) break;
      handlers_.close_requested(*this);
      return FALSE;
    case WM_DESTROY: {
      report_window_state(true);
      open_ = false;
      web_view_.reset();
      if (events_.destroyed) events_.destroyed(*this);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(handle_, message, wparam, lparam);
}

}  // namespace veltrano::win32
