#include "main/handle_process_failure.h"

#include "main/fall_back.h"

namespace veltrano {

void handle_process_failure(Window& window, WebProcessFailure failure,
                            LoadGeneration& load_generation) {
  switch (failure) {
    case WebProcessFailure::PageContentEnded:
    case WebProcessFailure::EngineEnded:
      break;
    case WebProcessFailure::FrameContentEnded:  // the page itself still works
    case WebProcessFailure::Unresponsive:       // it may come back; the user can still reload
    case WebProcessFailure::HelperEnded:        // the engine replaces the process itself
      return;
  }
  // A waiting watchdog must not bring the recovery page a second time, over whatever the user
  // has opened from this one meanwhile.
  load_generation.fetch_add(1);
  show_recovery_page(window);
}

}  // namespace veltrano
