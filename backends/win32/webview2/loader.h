// WebView2Loader.dll, Microsoft's redistributable loader, which the Windows package installs
// beside the executable. It is loaded from there by full path only, never from the search path.
#pragma once

#include <variant>

#include "platform/platform.h"
#include "webview2/interfaces.h"

namespace veltrano::win32::webview2 {

std::variant<CreateEnvironmentFunction, Error> load_environment_factory();

}  // namespace veltrano::win32::webview2
