// Hands a URL to the desktop's default handler for its scheme (browser, mail, telephony).
#pragma once

#include <string_view>

namespace veltrano::gtk {

// Blocking; called on worker threads so that looking up and starting the handler never holds up
// the main loop. True once the handler has been launched.
bool launch_default_handler(std::string_view url);

}  // namespace veltrano::gtk
