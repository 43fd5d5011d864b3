// The state the shell's handlers and worker threads share: atomics, the downloads' queue and the
// request to leave, each its own counted object so that every closure and thread holds exactly
// what it needs.
// Nothing here is locked.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "main/leave_program.h"
#include "main/serial_worker.h"
#include "navigation/page_request.h"

namespace veltrano {

// True while a shell dialog (a notice or a link confirmation) is pending or open. Taken by one
// atomic exchange to true; only the worker that the taking started gives it back.
using DialogGate = std::atomic<bool>;

// Moves on by one at every load start or finish that matters; a watchdog whose token no longer
// matches knows that something happened since its load started.
using LoadGeneration = std::atomic<std::uint64_t>;

struct ShellState {
  // Declaration order is creation order: the gate first.
  std::shared_ptr<DialogGate> dialog_gate = std::make_shared<DialogGate>(false);
  std::shared_ptr<LoadGeneration> load_generation = std::make_shared<LoadGeneration>(0);
  // Reserves the downloads' files, one after another, away from the event loop.
  std::shared_ptr<SerialWorker> download_worker = std::make_shared<SerialWorker>();
  // The requests of the page's documents that the user declined.
  std::shared_ptr<DeclinedRequests> declined_requests = std::make_shared<DeclinedRequests>();
  // The user's request to leave the program, while the page is asked about it.
  std::shared_ptr<LeaveRequest> leave = std::make_shared<LeaveRequest>();
};

}  // namespace veltrano
