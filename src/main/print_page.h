// Printing with the keys of a browser (Ctrl+P): the engine's print dialog, for the service's
// pages only; the local recovery page and anything else that may be shown is not printed.
#pragma once

#include <string_view>

namespace veltrano {

// `address` is the web view's current address as the engine reports it.
bool allow_print(std::string_view address);

}  // namespace veltrano
