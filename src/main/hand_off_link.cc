#include "main/hand_off_link.h"

#include <functional>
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
// possible failure notice, so no other shell dialog can appear in between. False when the user
// declined.
bool confirm_and_open(App& app, const Url& url) {
  const bool confirmed = app.show_message_dialog(confirmation(url));
  if (!confirmed) return false;
  if (app.open_with_default_handler(url.href())) return true;
  // Not through show_notice: this worker already holds the gate.
  app.show_message_dialog({.title = std::string(config::kProductTitle),
                           .message = std::string(kOpenFailureText),
                           .buttons = DialogButtons::Ok});
  return true;
}

// `declined` runs on the dialog's worker when the user said no (Cancel, or closed the refusal).
void start_hand_off(const AppHandle& app, Url url, const std::shared_ptr<DialogGate>& dialog_gate,
                    std::function<void()> declined) {
  if (classify_link(url) == LinkClass::Unsupported || url.fragment().has_value()) {
    show_notice(app, kRefusalText, dialog_gate, std::move(declined));
    return;
  }
  if (dialog_gate->exchange(true)) return;

  const bool started = app->start_thread(
      [app, url = std::move(url), dialog_gate, declined = std::move(declined)] {
        if (!confirm_and_open(*app, url) && declined) declined();
        dialog_gate->exchange(false);
      },
      kOpenerWorkerStack);
  // Without a worker nobody else would ever give the gate back.
  if (!started) dialog_gate->exchange(false);
}

// Remembers the answer for the document that asked, not for whichever is shown by then.
std::function<void()> remember_for_document(const PageAsk& page) {
  if (!page.declined) return nullptr;
  return [declined = page.declined, document = page.declined->current_document()] {
    declined->declined(document);
  };
}

bool may_ask(const PageAsk& page) {
  return page_may_ask(page.source, page.gesture,
                      page.declined && page.declined->declined_in_current_document());
}

}  // namespace

void hand_off_link(const AppHandle& app, Url url, const std::shared_ptr<DialogGate>& dialog_gate) {
  start_hand_off(app, std::move(url), dialog_gate, nullptr);
}

void hand_off_link(const AppHandle& app, Url url, const std::shared_ptr<DialogGate>& dialog_gate,
                   const PageAsk& page) {
  if (may_ask(page)) start_hand_off(app, std::move(url), dialog_gate, remember_for_document(page));
}

void refuse_page_request(const AppHandle& app, const std::shared_ptr<DialogGate>& dialog_gate,
                         const PageAsk& page) {
  if (may_ask(page)) show_notice(app, kRefusalText, dialog_gate, remember_for_document(page));
}

}  // namespace veltrano
