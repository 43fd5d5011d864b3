// Leaving the program asks the page first: 退出, the window's close button and the end of the
// session run the page's beforeunload through the engine, which shows its own leave-page prompt
// where the page wants one. The program ends once the page agrees, or when it has not answered
// within a short deadline (a hung page must not keep the client alive).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/platform.h"

namespace veltrano {

// How long a page may take to answer the request to leave before the program ends anyway.
inline constexpr std::chrono::milliseconds kLeaveDeadline = std::chrono::seconds(2);

// Shared by the handlers (event-loop thread) and the deadline's worker; nothing is locked.
struct LeaveRequest {
  // True from the user's request to leave until the page refuses it: only then does a page that
  // agrees to close end the program (a page's own window.close() does not).
  std::atomic<bool> requested{false};
  // True while the page's leave prompt for the request may be open; its answer is the user's to
  // give, however long that takes.
  std::atomic<bool> prompting{false};
  // Moves on at every request and at every answer of the page; a deadline whose token no longer
  // matches knows that the page has answered since.
  std::atomic<std::uint64_t> generation{0};
};

// The user asks to leave (the menu, the close button, the session's end). Event-loop thread.
void leave_program(const AppHandle& app, Window& window, const std::shared_ptr<LeaveRequest>& leave,
                   std::chrono::milliseconds deadline = kLeaveDeadline);

// The page is showing the engine's leave prompt (for a request to leave or for a navigation).
void leave_prompt_shown(LeaveRequest& leave);

// The user chose to stay on the page in its leave prompt.
void leave_refused(LeaveRequest& leave);

// A new document replaced the page: no leave prompt of the old one can still be open.
void page_replaced(LeaveRequest& leave);

// The page agreed to be closed, or closed itself.
void page_closed(const AppHandle& app, LeaveRequest& leave);

}  // namespace veltrano
