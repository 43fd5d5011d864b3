// Ctrl+P, the runtime's own key for its print dialog, as the page's key events report it.
#pragma once

#include <windows.h>

namespace veltrano::win32 {

// For a key-down `message` of `key`, with the modifiers as the thread's key state holds them.
bool is_print_key(UINT message, WPARAM key);

}  // namespace veltrano::win32
