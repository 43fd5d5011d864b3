#include "platform/detached_thread.h"

#include <system_error>
#include <thread>
#include <utility>

namespace veltrano {

bool start_detached_thread(std::function<void()> body) {
  try {
    std::thread(std::move(body)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace veltrano
