#include "main/handle_menu_command.h"

#include <optional>

#include "main/compiled_addresses.h"
#include "main/hand_off_link.h"
#include "main/main_window.h"
#include "main/show_notice.h"
#include "navigation/classify_link.h"
#include "url/url.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

// The current page when it is one of the service's; the recovery page never is.
std::optional<Url> current_service_page(const Window& window) {
  std::optional<Url> page = current_page(window);
  // A page outside the service becomes nullopt, the same as no page, so callers have one case to
  // test.
  if (page && classify_link(*page) != LinkClass::Internal) page.reset();
  return page;
}

void go_home(Window& window) { window.navigate(service_home().href()); }

}  // namespace

void handle_menu_command(const AppHandle& app, std::string_view id,
                         const std::shared_ptr<DialogGate>& dialog_gate,
                         const std::shared_ptr<LeaveRequest>& leave,
                         std::chrono::milliseconds leave_deadline) {
  const std::shared_ptr<Window> window = find_main_window(*app);
  if (!window) return;

  if (id == menu_id::kHome) {
    go_home(*window);
  } else if (id == menu_id::kBack) {
    if (current_service_page(*window)) window->evaluate_script(kBackScript);
  } else if (id == menu_id::kRefresh) {
    // Off the service (the recovery page, say) a reload would not reconnect.
    if (current_service_page(*window)) {
      window->reload();
    } else {
      go_home(*window);
    }
  } else if (id == menu_id::kBrowser) {
    hand_off_link(app, current_service_page(*window).value_or(service_home()), dialog_gate);
  } else if (id == menu_id::kAbout) {
    show_notice(app, config::kAboutText, dialog_gate);
  } else if (id == menu_id::kQuit) {
    // The page may hold unsaved work: it is asked first, as the close button asks it.
    leave_program(app, *window, leave, leave_deadline);
  }
}

}  // namespace veltrano
