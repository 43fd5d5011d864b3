#include "navigation/guard_navigation.h"

#include "main/compiled_addresses.h"
#include "main/connection_watchdog.h"
#include "main/hand_off_link.h"
#include "main/main_window.h"
#include "main/worker_stacks.h"
#include "navigation/classify_link.h"
#include "navigation/top_level_filter.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {

bool is_recovery_page(const Url& url) {
  const Url& recovery = recovery_page();
  // A bare "?" or "#" is a query or fragment too: only the page itself qualifies.
  return url.scheme() == recovery.scheme() && url.host() == recovery.host() &&
         url.port_or_default() == recovery.port_or_default() &&
         (url.path() == "/index.html" || url.path() == "/") && !url.query() && !url.fragment() &&
         url.username().empty() && !url.password();
}

bool guard_navigation(const AppHandle& app, const Url& target, const PageAsk& page,
                      bool refused_by_engine,
                      const std::shared_ptr<LoadGeneration>& load_generation,
                      const std::shared_ptr<DialogGate>& dialog_gate,
                      std::chrono::milliseconds watchdog_delay) {
  if (refused_by_engine) {
    // Nothing of it was sent and nothing starts. An address the rule list lets through is not
    // what the engine refused (a redirect it does not report): the refusal itself is told.
    if (passes_top_level_filter(target)) {
      refuse_page_request(app, dialog_gate, page);
    } else {
      hand_off_link(app, target, dialog_gate, page);
    }
    return false;
  }
  if (is_recovery_page(target)) {
    // Silences the waiting watchdogs, the one whose fallback this is among them.
    load_generation->fetch_add(1);
    return true;
  }
  if (classify_link(target) != LinkClass::Internal) {
    hand_off_link(app, target, dialog_gate, page);
    return false;
  }

  // The counter moves before anything else, so a watchdog of an earlier load can no longer
  // fire once this load has started.
  const std::uint64_t token = load_generation->fetch_add(1) + 1;
  const std::shared_ptr<Window> window = find_main_window(*app);
  if (!window) return true;
  window->set_title(config::kConnectingTitle);
  // A watchdog that cannot start leaves this load without a fallback; the answer stands.
  app->start_thread(ConnectionWatchdog{.window = window,
                                       .load_generation = load_generation,
                                       .token = token,
                                       .delay = watchdog_delay},
                    kWaitingWorkerStack);
  return true;
}

}  // namespace veltrano
