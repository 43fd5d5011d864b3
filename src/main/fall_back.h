// The ends a load can come to besides a finished page: the recovery page in its place (a stall,
// a failed load, an ended content process), or the connecting state simply ended (a download).
#pragma once

#include "main/shell_state.h"
#include "platform/platform.h"

namespace veltrano {

// The product title, then the recovery page. Failures are ignored.
void show_recovery_page(Window& window);

// The load is over without a page: every waiting watchdog is silenced, so that none brings the
// recovery page a second time over whatever the user opens from this one, and the recovery page
// is shown.
void give_up_load(Window& window, LoadGeneration& load_generation);

// Silences every waiting watchdog and restores the product title, as a finished service page
// does.
void end_connecting_state(Window& window, LoadGeneration& load_generation);

}  // namespace veltrano
