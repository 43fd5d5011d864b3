#include "main/hand_off_link.h"

#include <string>
#include <utility>

#include "main/address_for_display.h"
#include "main/show_notice.h"
#include "main/worker_stacks.h"
#include "navigation/classify_link.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

// The fixed text, and the address itself below it.
MessageDialog confirmation(const Url& url) {
  // The user may be typing into the page when a navigation brings the dialog up: Return and space
  // answer Cancel, and OK cannot be chosen until the dialog has been seen.
  return {.title = std::string(kConfirmationTitle),
          .message = std::string(kConfirmationText),
          .buttons = DialogButtons::OkCancel,
          .detail = address_for_display(url),
          .default_button = DialogButton::Cancel,
          .ok_delay = kConfirmationOkDelay};
}

// Runs on the worker that holds the gate, for the whole sequence: confirmation, launch and a
// possible failure notice, so no other shell dialog can appear in between.
void confirm_and_open(App& app, const Url& url) {
  const bool confirmed = app.show_message_dialog(confirmation(url));
  if (!confirmed) return;
  if (app.open_with_default_handler(url.href())) return;
  // Not through show_notice: this worker already holds the gate.
  app.show_message_dialog({.title = std::string(config::kProductTitle),
                           .message = std::string(kOpenFailureText),
                           .buttons = DialogButtons::Ok});
}

}  // namespace

void hand_off_link(const AppHandle& app, Url url, const std::shared_ptr<DialogGate>& dialog_gate) {
  if (classify_link(url) == LinkClass::Unsupported || url.fragment().has_value()) {
    show_notice(app, kRefusalText, dialog_gate);
    return;
  }
  if (dialog_gate->exchange(true)) return;

  const bool started = app->start_thread(
      [app, url = std::move(url), dialog_gate] {
        confirm_and_open(*app, url);
        dialog_gate->exchange(false);
      },
      kOpenerWorkerStack);
  // Without a worker nobody else would ever give the gate back.
  if (!started) dialog_gate->exchange(false);
}

}  // namespace veltrano
