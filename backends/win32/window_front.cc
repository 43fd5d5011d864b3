/*
 * Restores a minimised window before asking for the foreground.
 */
#include "window_front.h"

namespace veltrano::win32 {

void bring_window_to_front(HWND window) {
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
}

}  // namespace veltrano::win32
