/*
 * Registers a bare class for hidden windows, with no icon, cursor or background; a name that is
 * already registered counts as success.
 */
#include "window_class.h"

namespace veltrano::win32 {

bool register_hidden_window_class(const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = name;
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace veltrano::win32
