// Jobs that must not overlap and must keep their order (each download's file is reserved after the
// one before it, so that names are numbered in the order the downloads started), run off the
// event loop on one worker thread at a time, started when there is work and ended when there is
// none left. Without a lock: the jobs wait in a list that the loop pushes onto and the worker
// takes whole, and a count of the jobs not yet run tells the loop whether a worker is running.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

#include "platform/platform.h"

namespace veltrano {

class SerialWorker : public std::enable_shared_from_this<SerialWorker> {
 public:
  SerialWorker() = default;
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;
  ~SerialWorker();

  // Runs `job` after every job queued before it. False when no thread could be started for it:
  // the job was not queued and will not run. Called on one thread only (the event loop's).
  bool queue(App& app, std::function<void()> job, std::size_t stack_size);

 private:
  struct Node {
    std::function<void()> job;
    Node* next = nullptr;
  };

  void drain();

  std::atomic<Node*> newest_{nullptr};  // the jobs queued and not yet taken, newest first
  // Jobs counted in before they are pushed and counted out once they have run: the worker that
  // brings it to zero ends, and the queue() that lifts it from zero starts the next one.
  std::atomic<std::size_t> not_run_{0};
};

}  // namespace veltrano
