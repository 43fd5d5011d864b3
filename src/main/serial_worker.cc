#include "main/serial_worker.h"

#include <thread>
#include <utility>

namespace veltrano {

SerialWorker::~SerialWorker() {
  for (Node* node = newest_.exchange(nullptr); node != nullptr;)
    delete std::exchange(node, node->next);
}

bool SerialWorker::queue(App& app, std::function<void()> job, std::size_t stack_size) {
  const bool idle = not_run_.fetch_add(1) == 0;
  auto* node = new Node{std::move(job)};
  node->next = newest_.load(std::memory_order_relaxed);
  while (!newest_.compare_exchange_weak(node->next, node, std::memory_order_release,
                                        std::memory_order_relaxed)) {
  }
  if (!idle) return true;  // the running worker counts this job in, so it runs it
  if (app.start_thread([self = shared_from_this()] { self->drain(); }, stack_size)) return true;
  // No worker ran since the count was zero, and only this thread queues: the list is this job.
  delete newest_.exchange(nullptr);
  not_run_.fetch_sub(1);
  return false;
}

void SerialWorker::drain() {
  for (;;) {
    // Oldest first: the list comes newest first.
    Node* oldest = nullptr;
    for (Node* node = newest_.exchange(nullptr, std::memory_order_acquire); node != nullptr;) {
      Node* next = node->next;
      node->next = oldest;
      oldest = node;
      node = next;
    }
    std::size_t ran = 0;
    while (oldest != nullptr) {
      Node* node = std::exchange(oldest, oldest->next);
      node->job();
      delete node;
      ++ran;
    }
    if (not_run_.fetch_sub(ran) == ran) return;
    // A job counted in but not pushed yet: the loop is between the two steps.
    if (ran == 0) std::this_thread::yield();
  }
}

}  // namespace veltrano
