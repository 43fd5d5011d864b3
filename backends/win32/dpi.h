// Display scaling: the process asks for per-monitor scaling where the system offers it, so
// windows are sized in logical pixels times the scale of the monitor they are on.
#pragma once

#include <windows.h>

#include "platform/platform.h"

namespace veltrano::win32 {

// Per-monitor (v2) awareness on Windows 10 1703 and later, system awareness before.
void enable_dpi_awareness();

// Pixels per inch of the monitor that holds `window` (96 is a scale of 100 %).
UINT window_dpi(HWND window);

// The outer size of `window` (frame, caption and menu bar included) for a client area of
// `logical` pixels at `dpi`.
SIZE outer_size_for_client(HWND window, Size logical, UINT dpi);

}  // namespace veltrano::win32
