#include "main/handle_permission_request.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/hand_off_link.h"
#include "main/worker_stacks.h"
#include "navigation/permission_policy.h"
#include "url/url.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

std::string_view what_is_asked(PermissionKind kind) {
  switch (kind) {
    case PermissionKind::Notifications:
      return "显示通知";
    case PermissionKind::Camera:
      return "使用摄像头";
    case PermissionKind::Microphone:
      return "使用麦克风";
    case PermissionKind::ClipboardRead:
      return "读取剪贴板";
    default:
      return "使用其他功能";  // never asked about: the policy denies the rest
  }
}

// The user may be typing into the page when it asks: Return and space answer Cancel, and OK
// cannot be chosen until the dialog has been seen, as for a link's confirmation.
MessageDialog question(const std::vector<PermissionKind>& kinds) {
  std::string message = "是否允许本服务";
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (i > 0) message += "、";
    message += what_is_asked(kinds[i]);
  }
  message += "？";
  return {.title = std::string(config::kProductTitle),
          .message = std::move(message),
          .buttons = DialogButtons::OkCancel,
          .detail = std::string(kPermissionDetail),
          .default_button = DialogButton::Cancel,
          .ok_delay = kConfirmationOkDelay};
}

}  // namespace

void handle_permission_request(const AppHandle& app, const PermissionRequest& request,
                               PermissionAnswer answer,
                               const std::shared_ptr<PermissionAnswers>& answers,
                               const std::shared_ptr<DialogGate>& dialog_gate) {
  const std::optional<Url> origin = parse_url(request.origin);
  if (!origin || request.kinds.empty()) return answer(false);

  std::vector<PermissionKind> unanswered;
  for (const PermissionKind kind : request.kinds) {
    switch (permission_policy(*origin, kind, request.gesture)) {
      case PermissionDecision::Allow:
        continue;
      case PermissionDecision::Deny:
        return answer(false);
      case PermissionDecision::Ask:
        break;
    }
    const std::optional<bool> remembered = answers->find(kind);
    if (remembered == false) return answer(false);
    if (!remembered) unanswered.push_back(kind);
  }
  if (unanswered.empty()) return answer(true);

  if (dialog_gate->exchange(true)) return answer(false);
  // The answer is moved into the worker only once it has started; otherwise it is still here.
  auto pending = std::make_shared<PermissionAnswer>(std::move(answer));
  const bool started = app->start_thread(
      [app, unanswered, pending, answers, dialog_gate] {
        const bool allowed = app->show_message_dialog(question(unanswered));
        for (const PermissionKind kind : unanswered) answers->remember(kind, allowed);
        (*pending)(allowed);
        dialog_gate->exchange(false);
      },
      kPermissionWorkerStack);
  if (started) return;
  dialog_gate->exchange(false);
  (*pending)(false);
}

}  // namespace veltrano
