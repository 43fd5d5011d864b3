#include "win32_framework.h"

#include <objbase.h>

#include "dpi.h"
#include "system_error.h"

namespace veltrano::win32 {
namespace {

constexpr WORD kProgramIcon = 32512;

HICON load_default_icon() {
  const SIZE size = default_icon_size();
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIcon),
                                       IMAGE_ICON, size.cx, size.cy, LR_DEFAULTCOLOR));
}

}  // namespace

Status Win32Framework::build() {
  // WebView2 and the shell's handlers expect a single-threaded apartment on the window thread.
  if (const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); FAILED(com)) {
    return Error{"cannot initialise COM: " + describe_hresult(com)};
  }
  enable_dpi_awareness();
  ui_ = std::make_shared<UiThread>();
  if (!ui_->valid()) {
    return Error{"cannot create the window thread's dispatcher: " + describe_error(GetLastError())};
  }
  // Without its icon the window shows the system's default one; start-up goes on.
  if (!MainWindow::register_class(load_default_icon())) {
    return Error{"cannot register the window class: " + describe_error(GetLastError())};
  }
  app_ = std::make_shared<Win32App>(ui_);
  return std::nullopt;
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
  return got == -1 ? 1 : static_cast<int>(message.wParam);
}

}  // namespace veltrano::win32
