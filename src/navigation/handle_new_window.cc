#include "navigation/handle_new_window.h"

#include "main/hand_off_link.h"
#include "main/main_window.h"
#include "navigation/classify_link.h"

namespace veltrano {

NewWindowResponse handle_new_window(const AppHandle& app, const Url& url,
                                    const std::shared_ptr<DialogGate>& dialog_gate) {
  if (classify_link(url) != LinkClass::Internal) {
    hand_off_link(app, url, dialog_gate);
  } else if (const std::shared_ptr<Window> window = find_main_window(*app)) {
    // Passes the navigation handler like any other navigation: connecting title, watchdog.
    window->navigate(url.href());
  }
  return NewWindowResponse::Deny;
}

}  // namespace veltrano
