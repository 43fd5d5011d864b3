// The application context: the compiled-in settings, built once before the application is
// built and kept for the life of the process.
#pragma once

#include <string_view>

#include "platform/result.h"

namespace veltrano {

struct AppContext {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;
  std::string_view content_security_policy;
};

// Fails when an address the shell relies on (the service home, the recovery page) does not
// parse, since every later step takes them as given.
Result<AppContext> create_app_context();

}  // namespace veltrano
