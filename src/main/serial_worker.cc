#include "main/serial_worker.h"

#include <utility>

namespace veltrano {

bool SerialWorker::queue(App& app, std::function<void()> job, std::size_t stack_size) {
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
  if (running_) return true;
  // Started under the lock: the new worker waits for it before it looks at the queue, and no
  // other job can join one whose thread then fails to start.
  if (!app.start_thread([self = shared_from_this()] { self->drain(); }, stack_size)) {
    jobs_.clear();  // no worker ran, so this job was the only one
    return false;
  }
  running_ = true;
  return true;
}

void SerialWorker::drain() {
  for (;;) {
    std::function<void()> job;
    {
      std::lock_guard lock(mutex_);
      if (jobs_.empty()) {
        running_ = false;
        return;
      }
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace veltrano
