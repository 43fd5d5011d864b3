// A thread with a stack size of our choosing, which std::thread cannot set.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace veltrano {

// Runs `body` on a new thread with a `stack_size`-byte stack and waits for it to end. Returns the
// system's description of the error when the thread could not be created.
std::optional<std::string> run_on_sized_stack(std::size_t stack_size, const char* thread_name,
                                              const std::function<void()>& body);

}  // namespace veltrano
