// The program entry shared by every backend's main(): builds the application from the
// compiled-in settings and runs it. Returns the process's exit status (0, or 101 after a
// start-up failure, whose text has gone to standard error).
#pragma once

#include "platform/platform.h"

namespace veltrano {

int run_client(Framework& framework);

// Ends start-up after a failure of the setup, also one that comes after setup_shell returned (the
// main window's creation, which the backend finishes later): its text to standard error, exit
// status 101. Event-loop thread.
void end_start_up(const AppHandle& app, const Error& error);

}  // namespace veltrano
