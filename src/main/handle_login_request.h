// A server's request for HTTP credentials: the engine's own prompt for the service, nothing for
// anybody else.
#pragma once

#include <string_view>

#include "main/shell_state.h"
#include "platform/platform.h"

namespace veltrano {

// True lets the engine prompt. A service that asks has answered: its load is not stalled, so the
// connecting state ends and no recovery page replaces the prompt while the user types.
bool handle_login_request(Window& window, std::string_view address, RequestFrame frame,
                          LoadGeneration& load_generation);

}  // namespace veltrano
