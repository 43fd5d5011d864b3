// The new-window handler of the main window: the client never opens a second window.
#pragma once

#include <memory>

#include "main/shell_state.h"
#include "platform/platform.h"
#include "url/url.h"

namespace veltrano {

// A service page opens in the main window instead; anything else is handed off. Always Deny.
NewWindowResponse handle_new_window(const AppHandle& app, const Url& url,
                                    const std::shared_ptr<DialogGate>& dialog_gate);

}  // namespace veltrano
