// The client's page scripts know the service by its origin: each runs in a function of its own,
// in strict mode, after `const service = <origin>;`.
#pragma once

#include <string>
#include <string_view>

namespace veltrano {

// `body` goes on after the service's origin and closes the function: `})();`.
std::string service_script(std::string_view body, std::string_view service_origin);

// The build's service origin: https and the service host.
std::string build_service_origin();

}  // namespace veltrano
