// The backend's one way across threads: everything that touches GTK or WebKit runs on the GTK
// main loop (the default main context), which the main thread owns while the application runs.
#pragma once

#include <functional>

namespace veltrano::gtk {

// True on the thread that runs the main loop.
bool on_main_loop_thread();

// When a queued task runs: among the loop's other work, or once the loop is idle after it (for
// work that should let the requests queued by then get under way first).
enum class QueuedFor { Soon, WhenIdle };

// Queues `task` for the main loop, also when called there: a request made from inside one of the
// engine's callbacks runs after that callback has returned, never inside it.
void run_on_main_loop(std::function<void()> task, QueuedFor when = QueuedFor::Soon);

}  // namespace veltrano::gtk
