// A page whose engine process has ended no longer reacts, though it stays on screen: the window
// gets the recovery page instead, as after a stall.
#pragma once

#include "main/shell_state.h"
#include "platform/platform.h"

namespace veltrano {

void handle_process_failure(Window& window, WebProcessFailure failure,
                            LoadGeneration& load_generation);

}  // namespace veltrano
