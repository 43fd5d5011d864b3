/*
 * Checks that the compiled-in addresses parse before handing out the settings, so a context exists
 * only when both do.
 */
#include "main/app_context.h"

#include <string>

#include "main/compiled_addresses.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {

Result<AppContext> create_app_context() {
  if (!compiled_addresses()) {
    // Names both addresses, because the check does not tell which one failed.
    return Error{"the compiled-in addresses are not valid: " + std::string(config::kServiceHome) +
                 ", " + std::string(config::kRecoveryPage)};
  }
  return AppContext{.product_name = config::kProductName,
                    .version = config::kVersion,
                    .identifier = config::kIdentifier,
                    .content_security_policy = config::kContentSecurityPolicy};
}

}  // namespace veltrano
