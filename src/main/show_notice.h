// Notices: one-button message dialogs titled with the product name, shown from a worker thread
// so the event loop never waits for the user.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "main/shell_state.h"
#include "platform/platform.h"

namespace veltrano {

// Returns at once. Dropped silently while another shell dialog holds the gate. `closed`, when
// given, runs on the dialog's worker once the user has closed it.
void show_notice(const AppHandle& app, std::string_view text,
                 const std::shared_ptr<DialogGate>& dialog_gate,
                 std::function<void()> closed = nullptr);

}  // namespace veltrano
