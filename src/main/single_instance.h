// One running client per user and profile. A launch either claims the profile's lock and runs,
// or hands its request to the client that holds it, which brings its window to the front; the
// second process then ends with status 0. The lock dies with its holder, so a client that crashed
// never keeps the next one from starting.
#pragma once

#include <functional>
#include <string_view>

#include "platform/platform.h"

namespace veltrano {

enum class InstanceStart { Run, HandedOver };

// Tries up to `attempts` times, calling `pause` between them: a holder may be between taking the
// lock and answering on its channel, or just ending. An error when the lock cannot be tried or
// its holder never answers.
Result<InstanceStart> claim_instance(InstanceLock& lock, int attempts,
                                     const std::function<void()>& pause);

// The running client's answer to a later launch. Event-loop thread.
void show_main_window(const App& app, std::string_view activation);

}  // namespace veltrano
