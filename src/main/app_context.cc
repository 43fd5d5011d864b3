/*
 * Parses the two addresses only as a check and drops the results; the first that fails is named in
 * the Error, otherwise the compiled-in settings are gathered into the context.
 */
#include "main/app_context.h"

#include <string>

#include "url/url.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {

std::variant<AppContext, Error> create_app_context() {
  for (const std::string_view address : {config::kServiceHome, config::kRecoveryPage}) {
    if (!parse_url(address)) return Error{"not a valid address: " + std::string(address)};
  }
  return AppContext{.product_name = config::kProductName,
                    .version = config::kVersion,
                    .identifier = config::kIdentifier,
                    .content_security_policy = config::kContentSecurityPolicy};
}

}  // namespace veltrano
