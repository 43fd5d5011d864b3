// The addresses compiled into the client, parsed once, at start-up: a build whose addresses do not
// parse ends there with status 101 (create_app_context), so that nothing later has to ask.
#pragma once

#include <optional>

#include "url/url.h"

namespace veltrano {

struct CompiledAddresses {
  Url service_home;
  Url recovery_page;
};

// nullopt when one of them does not parse. The first call parses them: start-up makes it, before
// any thread of the shell runs.
const std::optional<CompiledAddresses>& compiled_addresses();

// Once start-up has succeeded.
const Url& service_home();
const Url& recovery_page();

}  // namespace veltrano
