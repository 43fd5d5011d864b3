#include "main/handle_process_failure.h"

#include <optional>
#include <string>

#include "main/fall_back.h"
#include "navigation/guard_navigation.h"

namespace veltrano {

namespace {

bool showing_recovery_page(const Window& window) {
  const std::optional<std::string> current = window.current_url();
  const std::optional<Url> url = current ? parse_url(*current) : std::nullopt;
  return url && is_recovery_page(*url);
}

}  // namespace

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
  // A process that cannot even show the recovery page (no memory, a broken sandbox) would end
  // again on each new showing, as fast as the engine starts processes; the user's F5 or Home
  // tries again instead.
  if (showing_recovery_page(window)) return;
  give_up_load(window, load_generation);
}

}  // namespace veltrano
