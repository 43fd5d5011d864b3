#include "task_dialog.h"

#include <windows.h>

#include <commctrl.h>

#include "utf.h"

namespace veltrano::win32 {
namespace {

using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// Task dialogs exist only in Common Controls 6, which the executable's manifest selects; looked
// up at run time so that its absence is a dialog that does not appear, not a program that does
// not start.
TaskDialogIndirectFunction task_dialog_indirect() {
  static const TaskDialogIndirectFunction function = [] {
    // From the system folder, as every system DLL of the program; the manifest's activation
    // context still redirects the name to Common Controls 6.
    HMODULE comctl = LoadLibraryExW(L"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return comctl ? reinterpret_cast<TaskDialogIndirectFunction>(
                        reinterpret_cast<void*>(GetProcAddress(comctl, "TaskDialogIndirect")))
                  : nullptr;
  }();
  return function;
}

// OK stays disabled from the dialog's creation until the delay has passed; the timer
// notification comes about every 200 ms with the time since creation.
HRESULT CALLBACK hold_ok_back(HWND dialog, UINT notification, WPARAM wparam, LPARAM,
                              LONG_PTR delay_ms) {
  if (notification == TDN_CREATED) {
    SendMessageW(dialog, TDM_ENABLE_BUTTON, IDOK, FALSE);
  } else if (notification == TDN_TIMER && static_cast<LONG_PTR>(wparam) >= delay_ms) {
    SendMessageW(dialog, TDM_ENABLE_BUTTON, IDOK, TRUE);
  }
  return S_OK;
}

}  // namespace

bool show_task_dialog(const MessageDialog& dialog) {
  const TaskDialogIndirectFunction show = task_dialog_indirect();
  if (!show) return false;
  const std::wstring title = to_utf16(dialog.title);
  const std::wstring message = to_utf16(dialog.message);
  const std::wstring detail = to_utf16(dialog.detail);

  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = nullptr;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_SIZE_TO_CONTENT;
  config.dwCommonButtons = dialog.buttons == DialogButtons::OkCancel
                               ? TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON
                               : TDCBF_OK_BUTTON;
  config.pszWindowTitle = title.c_str();
  config.pszMainIcon = TD_INFORMATION_ICON;
  config.pszContent = message.c_str();
  if (!detail.empty()) config.pszFooter = detail.c_str();
  config.nDefaultButton = dialog.default_button == DialogButton::Cancel ? IDCANCEL : IDOK;
  if (dialog.ok_delay.count() > 0) {
    config.dwFlags |= TDF_CALLBACK_TIMER;
    config.pfCallback = hold_ok_back;
    config.lpCallbackData = static_cast<LONG_PTR>(dialog.ok_delay.count());
  }

  int button = 0;
  return SUCCEEDED(show(&config, &button, nullptr, nullptr)) && button == IDOK;
}

}  // namespace veltrano::win32
