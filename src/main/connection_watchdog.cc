#include "main/connection_watchdog.h"

#include <thread>

#include "main/fall_back.h"

namespace veltrano {

void ConnectionWatchdog::operator()() const {
  std::this_thread::sleep_for(delay);
  // One strong compare-and-swap: testing that nothing happened and claiming the fallback are a
  // single step, so a load event at the same moment either silences this watchdog or comes
  // after its fallback. A weak one could fail spuriously and silence a watchdog that should fire.
  std::uint64_t expected = token;
  if (!load_generation->compare_exchange_strong(expected, token + 1)) return;

  show_recovery_page(*window);
}

}  // namespace veltrano
