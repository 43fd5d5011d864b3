// The new-window handler of the main window: the client never opens a second window.
#pragma once

#include <memory>

#include "main/hand_off_link.h"
#include "main/shell_state.h"
#include "platform/platform.h"
#include "url/url.h"

namespace veltrano {

// Decides with decide_new_window, on the address as the engine reports it: a service page the
// main window's document navigates to, an empty window the backend's stand-in (Create), anything
// else handed off, or nothing. Deny but for the stand-in; an address that does not parse is
// denied without more.
NewWindowResponse handle_new_window(const AppHandle& app, std::string_view address,
                                    const PageAsk& page,
                                    const std::shared_ptr<DialogGate>& dialog_gate);

}  // namespace veltrano
