// A thread with a stack size of our choosing, which std::thread cannot set.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/result.h"

namespace veltrano {

// Runs `body` on a new thread with a `stack_size`-byte stack and waits for it to end. Fails with
// the system's description of the error when the thread could not be created.
Result<void> run_on_sized_stack(std::size_t stack_size, const char* thread_name,
                                const std::function<void()>& body);

}  // namespace veltrano
