#include "navigation/refusal_burst.h"

#include <memory>

#include "main/main_window.h"

namespace veltrano {

bool RefusalBurst::refused(Clock::time_point now) {
  if (last_burst_ && now - *last_burst_ < kRefusalBurstWindow) return false;
  times_[next_] = now;
  next_ = (next_ + 1) % kRefusalsInBurst;
  if (counted_ < kRefusalsInBurst) ++counted_;
  // Full, the ring's next place holds the oldest of the counted refusals.
  if (counted_ < kRefusalsInBurst || now - times_[next_] >= kRefusalBurstWindow) return false;
  counted_ = 0;
  if (last_allowed_ && now - *last_allowed_ < kRefusalBurstWindow) return false;
  last_burst_ = now;
  return true;
}

void count_refusal(const App& app, RefusalBurst& refusals, RefusalBurst::Clock::time_point now) {
  if (!refusals.refused(now)) return;
  // A window that is gone or a stop that fails: nothing is left to stop.
  if (const std::shared_ptr<Window> window = find_main_window(app)) window->stop_loading();
}

}  // namespace veltrano
