// The application menu's commands, acting on the main window.
#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "main/leave_program.h"
#include "main/shell_state.h"
#include "platform/platform.h"

namespace veltrano {

namespace menu_id {
inline constexpr std::string_view kHome = "home";
inline constexpr std::string_view kBack = "back";
inline constexpr std::string_view kRefresh = "refresh";
inline constexpr std::string_view kBrowser = "browser";
inline constexpr std::string_view kAbout = "about";
inline constexpr std::string_view kQuit = "quit";
}  // namespace menu_id

inline constexpr std::string_view kBackScript = "history.back()";

// Runs on the event-loop thread; every failure is absorbed.
void handle_menu_command(const AppHandle& app, std::string_view id,
                         const std::shared_ptr<DialogGate>& dialog_gate,
                         const std::shared_ptr<LeaveRequest>& leave,
                         std::chrono::milliseconds leave_deadline = kLeaveDeadline);

}  // namespace veltrano
