// Bringing the main window back to the user: from minimised and from behind other windows.
#pragma once

#include <windows.h>

namespace veltrano::win32 {

// Takes the foreground, which the system grants when the launch that asked allowed it.
void bring_window_to_front(HWND window);

}  // namespace veltrano::win32
