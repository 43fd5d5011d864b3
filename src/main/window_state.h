// The main window's state between runs: its file's text, and the checks that decide which saved
// values a start may use on the monitors it finds. Pure functions; the keeper writes the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace veltrano {

// A first start, and every value that cannot be used.
inline constexpr WindowState kDefaultWindowState{
    .inner_size = {.width = 1280, .height = 840}, .maximised = false, .position = {}, .zoom = 1.0};
inline constexpr Size kMinimumInnerSize{.width = 800, .height = 600};
// Zoom factors the zoom keys and pinching can reach.
inline constexpr double kMinimumZoom = 0.25;
inline constexpr double kMaximumZoom = 5.0;

std::string write_window_state(const WindowState& state);
// nullopt for anything but a whole file as written above: empty, truncated, damaged, unknown.
std::optional<WindowState> read_window_state(std::string_view text);

// The state to start with: each saved value that fits the monitors of this start, else its
// default. A size must lie between the minimum and the largest work area; a position must leave
// the window's title bar on a work area; a zoom factor must be one the keys can reach.
WindowState usable_window_state(const std::optional<WindowState>& saved,
                                const std::vector<Rect>& work_areas);

}  // namespace veltrano
