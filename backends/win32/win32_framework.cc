#include "win32_framework.h"

#include <objbase.h>
#include <shobjidl.h>

#include "known_folder.h"
#include "single_instance.h"
#include "system_error.h"
#include "utf.h"
#include "veltrano/config/app_settings.h"

namespace veltrano::win32 {
namespace {

constexpr WORD kProgramIcon = 32512;

// The app whose accelerators the modal loops of this thread translate.
thread_local Win32App* modal_loop_app = nullptr;

// The modal loops of the shell's task dialogs (and of menus) do not translate the main window's
// accelerators. The dialogs are not modal to the main window, which keeps taking input, its
// keys included, while one is open.
LRESULT CALLBACK translate_in_modal_loops(int code, WPARAM wparam, LPARAM lparam) {
  try {
    if (code >= 0 && modal_loop_app &&
        modal_loop_app->translate_accelerator(*reinterpret_cast<MSG*>(lparam))) {
      return TRUE;
    }
  } catch (...) {  // never into the modal loop; the message goes on untranslated
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

HICON load_default_icon() {
  const SIZE size = default_icon_size();
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIcon),
                                       IMAGE_ICON, size.cx, size.cy, LR_DEFAULTCOLOR));
}

}  // namespace

Win32Framework::~Win32Framework() {
  if (modal_loop_hook_) {
    UnhookWindowsHookEx(modal_loop_hook_);
    modal_loop_app = nullptr;
  }
  if (com_initialised_) CoUninitialize();
}

Result<void> Win32Framework::build() {
  // WebView2 and the shell's handlers expect a single-threaded apartment on the window thread.
  if (const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); FAILED(com)) {
    return Error{"cannot initialise COM: " + describe_hresult(com)};
  }
  com_initialised_ = true;
  // The program's own identity for the taskbar and notifications, the one its Start-menu
  // shortcut carries, before any window (the web view's runtime would set a generated one).
  SetCurrentProcessExplicitAppUserModelID(to_utf16(config::kIdentifier).c_str());
  ui_ = std::make_shared<UiThread>();
  if (!ui_->valid()) {
    return Error{"cannot create the window thread's dispatcher: " + describe_error(GetLastError())};
  }
  // Without its icon the window shows the system's default one; start-up goes on.
  if (!MainWindow::register_class(load_default_icon())) {
    return Error{"cannot register the window class: " + describe_error(GetLastError())};
  }
  app_ = std::make_shared<Win32App>(ui_);
  modal_loop_hook_ =
      SetWindowsHookExW(WH_MSGFILTER, translate_in_modal_loops, nullptr, GetCurrentThreadId());
  if (!modal_loop_hook_) {
    return Error{"cannot install the modal loops' message hook: " + describe_error(GetLastError())};
  }
  modal_loop_app = app_.get();
  return {};
}

std::optional<std::filesystem::path> Win32Framework::local_data_folder() const {
  return known_folder(FOLDERID_LocalAppData);
}

Result<std::unique_ptr<InstanceLock>> Win32Framework::instance_lock(
    const std::filesystem::path& profile_folder) {
  return Win32InstanceLock::create(profile_folder);
}

int Win32Framework::run(std::function<void(const AppHandle&)> setup) {
  setup(app_);
  MSG message{};
  BOOL got;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
    if (got == -1) break;
    if (!app_->translate_accelerator(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  app_->close_windows();
  ui_->close();
  return got == -1 ? 1 : static_cast<int>(message.wParam);
}

}  // namespace veltrano::win32
