// The classes of the program's windows that are never shown: a message window, or a hidden
// host for a web view.
#pragma once

#include <windows.h>

namespace veltrano::win32 {

// Registers `name` with `procedure` for this module; true when the class exists, also when an
// earlier window registered it.
bool register_hidden_window_class(const wchar_t* name, WNDPROC procedure);

}  // namespace veltrano::win32
