// The new-window handler of the main window: the client never opens a second window.
#pragma once

#include <memory>

#include "main/hand_off_link.h"
#include "main/shell_state.h"
#include "platform/platform.h"
#include "url/url.h"

namespace veltrano {

// Decides with decide_new_window: a service page the main window's document navigates to,
// anything else handed off, or nothing. Always Deny.
NewWindowResponse handle_new_window(const AppHandle& app, const Url& url, const PageAsk& page,
                                    const std::shared_ptr<DialogGate>& dialog_gate);

}  // namespace veltrano
