// The program entry shared by every backend's main(): builds the application from the
// compiled-in settings and runs it. Returns the process's exit status (0, or 101 after a
// start-up failure, whose text has gone to standard error).
#pragma once

#include "platform/platform.h"

namespace veltrano {

int run_client(Framework& framework);

}  // namespace veltrano
