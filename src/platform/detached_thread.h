// Starting a detached thread, as every real backend's App::start_thread does.
#pragma once

#include <functional>

namespace veltrano {

// Runs `body` on a new detached thread; false when the system could not start one.
bool start_detached_thread(std::function<void()> body);

}  // namespace veltrano
