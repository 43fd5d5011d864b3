// Starting a detached thread, as every real backend's App::start_thread does.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/result.h"

namespace veltrano {

// Runs `body` on a new detached thread with a stack of `stack_size` bytes (raised to the
// system's minimum); the system's reason when it could not start one.
Result<void> start_detached_thread(std::function<void()> body, std::size_t stack_size);

}  // namespace veltrano
