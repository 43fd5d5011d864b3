// Jobs that must not overlap and must keep their order (each download's file is reserved after the
// one before it, so that names are numbered in the order the downloads started), run off the
// event loop on one worker thread at a time, started when there is work and ended when there is
// none left.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/platform.h"

namespace veltrano {

class SerialWorker : public std::enable_shared_from_this<SerialWorker> {
 public:
  // Runs `job` after every job queued before it. False when no thread could be started for it:
  // the job was not queued and will not run.
  bool queue(App& app, std::function<void()> job, std::size_t stack_size);

 private:
  void drain();

  std::mutex mutex_;
  std::deque<std::function<void()>> jobs_;
  bool running_ = false;  // a worker has been started and has not yet found the queue empty
};

}  // namespace veltrano
