// Starting a detached thread, as every real backend's App::start_thread does.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace veltrano {

// Runs `body` on a new detached thread with a stack of `stack_size` bytes (raised to the
// system's minimum); false when the system could not start one, with its reason in `error` when
// one is given.
bool start_detached_thread(std::function<void()> body, std::size_t stack_size,
                           std::string* error = nullptr);

}  // namespace veltrano
