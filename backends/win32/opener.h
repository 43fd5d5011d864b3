// The opener: hands a URL to the system's default handler for its scheme.
#pragma once

#include <string_view>

namespace veltrano::win32 {

// Blocking; call on a worker thread. True once the launch has been handed over.
bool open_with_default_handler(std::string_view url);

}  // namespace veltrano::win32
