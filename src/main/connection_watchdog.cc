#include "main/connection_watchdog.h"

#include <thread>

#include "url/url.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {

void ConnectionWatchdog::operator()() const {
  std::this_thread::sleep_for(delay);
  // One strong compare-and-swap: testing that nothing happened and claiming the fallback are a
  // single step, so a load event at the same moment either silences this watchdog or comes
  // after its fallback. A weak one could fail spuriously and silence a watchdog that should fire.
  std::uint64_t expected = token;
  if (!load_generation->compare_exchange_strong(expected, token + 1)) return;

  window->set_title(config::kProductTitle);
  if (const auto recovery_page = parse_url(config::kRecoveryPage)) {
    window->navigate(recovery_page->href());
  }
}

}  // namespace veltrano
