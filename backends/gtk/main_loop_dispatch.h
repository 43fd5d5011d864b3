// The backend's one way across threads: everything that touches GTK or WebKit runs on the GTK
// main loop (the default main context), which the main thread owns while the application runs.
#pragma once

#include <functional>

namespace veltrano::gtk {

// True on the thread that runs the main loop.
bool on_main_loop_thread();

// Runs `task` on the main loop: at once when called there (so event handlers see their effects
// immediately), otherwise queued, never run on the calling thread.
void run_on_main_loop(std::function<void()> task);

}  // namespace veltrano::gtk
