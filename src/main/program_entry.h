// The program entry shared by every backend's main(): builds the application from the
// compiled-in settings and runs it. Returns the process's exit status (0, or 101 after a
// start-up failure, whose text has gone to standard error).
#pragma once

#include "platform/platform.h"

namespace veltrano {

int run_client(Framework& framework);

// The main window's creation, finished by the backend after setup_shell returned, failed because
// of `cause`: start-up ends as when setup_shell returns the failure (the same text, exit status
// 101). Event-loop thread.
void fail_main_window_creation(const AppHandle& app, const Error& cause);

}  // namespace veltrano
