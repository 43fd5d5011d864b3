// Where and how large the main window is, in the logical pixels that the core keeps between
// runs: each monitor's pixels at its own scale (a point's logical coordinates are its physical
// ones divided by the scale of the monitor it lies on).
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "platform/platform.h"

namespace veltrano::win32 {

// The monitors' work areas, without the task bar.
std::vector<Rect> logical_work_areas();

// Gives the hidden `window` its size and, if set, its position; show_placed() then shows it,
// maximised if so set.
void place_window(HWND window, const WindowSettings& settings);
void show_placed(HWND window, const WindowSettings& settings);

// The window's state with its size and position when it is not maximised; nullopt while it is
// minimised, whose size says nothing.
std::optional<WindowState> placement_state(HWND window);

}  // namespace veltrano::win32
