// The navigation handler of the main window: lets the recovery page and the service's pages
// through and keeps every other address out of the web view.
#pragma once

#include <chrono>
#include <memory>

#include "main/hand_off_link.h"
#include "main/shell_state.h"
#include "platform/platform.h"
#include "url/url.h"

namespace veltrano {

// The built-in recovery page itself: its origin, path "/" or "/index.html", and nothing more.
bool is_recovery_page(const Url& url);

// Answers whether the top-level navigation to `target` may proceed; `page` says who asked. A
// navigation that the engine refused already is only told to the user. Never waits.
bool guard_navigation(const AppHandle& app, const Url& target, const PageAsk& page,
                      bool refused_by_engine,
                      const std::shared_ptr<LoadGeneration>& load_generation,
                      const std::shared_ptr<DialogGate>& dialog_gate,
                      std::chrono::milliseconds watchdog_delay);

}  // namespace veltrano
