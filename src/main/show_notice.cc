#include "main/show_notice.h"

#include <string>
#include <utility>

#include "main/worker_stacks.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {

void show_notice(const AppHandle& app, std::string_view text,
                 const std::shared_ptr<DialogGate>& dialog_gate, std::function<void()> closed) {
  // One exchange, never a load and a store: two requests back to back cannot both win.
  if (dialog_gate->exchange(true)) return;

  MessageDialog notice{.title = std::string(config::kProductTitle),
                       .message = std::string(text),
                       .buttons = DialogButtons::Ok};
  const bool started = app->start_thread(
      [app, notice = std::move(notice), dialog_gate, closed = std::move(closed)] {
        app->show_message_dialog(notice);
        if (closed) closed();
        dialog_gate->exchange(false);
      },
      kWaitingWorkerStack);
  // Without a worker nobody else would ever give the gate back.
  if (!started) dialog_gate->exchange(false);
}

}  // namespace veltrano
