#include "main/leave_program.h"

#include <thread>

#include "main/worker_stacks.h"

namespace veltrano {

void leave_program(const AppHandle& app, Window& window, const std::shared_ptr<LeaveRequest>& leave,
                   std::chrono::milliseconds deadline) {
  leave->requested.store(true);
  const std::uint64_t token = leave->generation.fetch_add(1) + 1;
  if (!window.ask_page_to_close()) {
    app->request_exit(0);  // no page left to ask
    return;
  }
  // A second request while the prompt may still be open is queued behind it by the engine: a
  // deadline would end the program while the user is still reading the prompt.
  if (leave->prompting.load()) return;
  const bool started = app->start_thread(
      [app, leave, token, deadline] {
        std::this_thread::sleep_for(deadline);
        // Silencing the deadline and ending the program are one step, as with the watchdog: an
        // answer at the same moment either comes first or comes too late.
        std::uint64_t expected = token;
        if (leave->generation.compare_exchange_strong(expected, token + 1)) app->request_exit(0);
      },
      kWaitingWorkerStack);
  // Without a deadline a hung page would keep the program for good.
  if (!started) app->request_exit(0);
}

void leave_prompt_shown(LeaveRequest& leave) {
  if (!leave.requested.load()) return;  // a navigation's prompt: nothing to do with leaving
  leave.prompting.store(true);
  leave.generation.fetch_add(1);
}

void leave_refused(LeaveRequest& leave) {
  leave.requested.store(false);
  leave.prompting.store(false);
  leave.generation.fetch_add(1);
}

void page_replaced(LeaveRequest& leave) { leave.prompting.store(false); }

void page_closed(const AppHandle& app, LeaveRequest& leave) {
  if (leave.requested.load()) app->request_exit(0);
}

}  // namespace veltrano
