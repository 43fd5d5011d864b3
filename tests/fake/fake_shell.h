// The shell as setup_shell wires it, on a fake application, with a short watchdog delay and leave
// deadline.
#pragma once

#include <chrono>
#include <memory>

#include "fake/fake_app.h"
#include "main/setup_shell.h"

namespace veltrano::fake {

inline constexpr std::chrono::milliseconds kShortWatchdogDelay{100};
inline constexpr std::chrono::milliseconds kShortLeaveDeadline{50};

struct FakeShell {
  explicit FakeShell(std::chrono::milliseconds watchdog_delay = kShortWatchdogDelay)
      : status(setup_shell(app, ShellOptions{.watchdog_delay = watchdog_delay,
                                             .leave_deadline = kShortLeaveDeadline})),
        window(app->main_window()) {}
  ~FakeShell() { app->shut_down(); }
  FakeShell(const FakeShell&) = delete;
  FakeShell& operator=(const FakeShell&) = delete;

  std::shared_ptr<FakeApp> app = std::make_shared<FakeApp>();
  Result<void> status;
  std::shared_ptr<FakeWindow> window;
};

}  // namespace veltrano::fake
