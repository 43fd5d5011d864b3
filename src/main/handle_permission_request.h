// The permission handler of the main window: the policy's answer, the user's remembered one, or
// the client's own question, never a prompt of the engine's.
#pragma once

#include <memory>
#include <string_view>

#include "main/permission_answers.h"
#include "main/shell_state.h"
#include "platform/platform.h"

namespace veltrano {

inline constexpr std::string_view kPermissionDetail = "你的选择会被记住。";

// Event-loop thread; never waits. `answer` is given at once, or by the question's worker once
// the user has answered. A question that finds the dialog gate taken is denied and not
// remembered, so that the page may ask again later.
void handle_permission_request(const AppHandle& app, const PermissionRequest& request,
                               PermissionAnswer answer,
                               const std::shared_ptr<PermissionAnswers>& answers,
                               const std::shared_ptr<DialogGate>& dialog_gate);

}  // namespace veltrano
