// A page that sends the window away over and over (a timer's script, a frame of another site):
// every one of those navigations is refused, and each may already have cost the engine a load
// under way. After a burst of refusals the page's loading is stopped, which ends what the engine
// still has under way for the window; the page itself stays.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>

#include "platform/platform.h"

namespace veltrano {

// A burst: this many refusals within the window. A person answering confirmations or clicking
// links comes nowhere near it.
inline constexpr std::size_t kRefusalsInBurst = 5;
inline constexpr std::chrono::milliseconds kRefusalBurstWindow{2000};

// The refusals of one window's top-level navigations; event-loop thread only.
class RefusalBurst {
 public:
  using Clock = std::chrono::steady_clock;

  // Pure. One more refusal at `now` (never earlier than the last event); true when it completes a
  // burst. Refusals within the window after a burst count for none, so that a flood stops the
  // page's loading once a window at the most. A burst within the window after an allowed
  // navigation counts for none either: the stop would end that load, which the user may have
  // asked for to leave the page.
  bool refused(Clock::time_point now);
  // A navigation the guard let through, at `now`.
  void allowed(Clock::time_point now) { last_allowed_ = now; }

 private:
  std::array<Clock::time_point, kRefusalsInBurst> times_{};  // a ring of the counted refusals
  std::size_t counted_ = 0;  // since the last burst, up to kRefusalsInBurst
  std::size_t next_ = 0;     // where the next refusal goes in the ring
  std::optional<Clock::time_point> last_burst_;
  std::optional<Clock::time_point> last_allowed_;
};

// For every navigation of the main window that the guard refused: the page's loading is stopped
// once the refusal completes a burst. (An allowed one goes to RefusalBurst::allowed.)
void count_refusal(const App& app, RefusalBurst& refusals, RefusalBurst::Clock::time_point now);

}  // namespace veltrano
