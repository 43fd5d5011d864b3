// The setup hook: wires the shared state, the menu, the main window and its handlers together
// once, when the event loop starts.
#pragma once

#include <chrono>

#include "main/connection_watchdog.h"
#include "main/leave_program.h"
#include "main/window_state_keeper.h"
#include "platform/platform.h"

namespace veltrano {

struct ShellOptions {
  // Fixed in the product; only the tests shorten them.
  std::chrono::milliseconds watchdog_delay = kWatchdogDelay;
  std::chrono::milliseconds leave_deadline = kLeaveDeadline;
  std::chrono::milliseconds window_state_delay = kWindowStateDelay;
};

// Runs on the event-loop thread. Returns the first failure, which ends start-up.
Result<void> setup_shell(const AppHandle& app, const ShellOptions& options = {});

}  // namespace veltrano
