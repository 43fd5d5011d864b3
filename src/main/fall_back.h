// The two ends a load can come to outside the page's own events: the recovery page in its place
// (a stall, an ended content process), or the connecting state simply ended (a download).
#pragma once

#include "main/shell_state.h"
#include "platform/platform.h"

namespace veltrano {

// The product title, then the recovery page. Failures are ignored.
void show_recovery_page(Window& window);

// Silences every waiting watchdog and restores the product title, as a finished service page
// does.
void end_connecting_state(Window& window, LoadGeneration& load_generation);

}  // namespace veltrano
