/*
 * Ends a load by advancing the shared load counter, resetting the window, or both.
 */
#include "main/fall_back.h"

#include "main/compiled_addresses.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {

void show_recovery_page(Window& window) {
  window.set_title(config::kProductTitle);
  window.navigate(recovery_page().href());
}

void give_up_load(Window& window, LoadGeneration& load_generation) {
  // Counted before navigating: a watchdog holding token 5 then finds 6 and returns.
  load_generation.fetch_add(1);
  show_recovery_page(window);
}

void end_connecting_state(Window& window, LoadGeneration& load_generation) {
  load_generation.fetch_add(1);
  window.set_title(config::kProductTitle);
}

}  // namespace veltrano
