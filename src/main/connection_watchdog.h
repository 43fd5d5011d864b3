// The fallback for a service page that neither finishes nor fails: one sleeping worker per
// started load, which brings up the built-in recovery page if nothing has moved the load
// counter since its load started.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "main/shell_state.h"
#include "platform/platform.h"

namespace veltrano {

// How long a service page may take before the client gives up on it.
inline constexpr std::chrono::milliseconds kWatchdogDelay = std::chrono::seconds(30);

// The body of a detached worker thread; nobody joins or stops it.
struct ConnectionWatchdog {
  std::shared_ptr<Window> window;
  std::shared_ptr<LoadGeneration> load_generation;
  std::uint64_t token = 0;  // the counter's value right after this load started
  std::chrono::milliseconds delay = kWatchdogDelay;

  void operator()() const;
};

}  // namespace veltrano
