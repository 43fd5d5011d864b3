/*
 * Parses both addresses once into a function-local static, from which the two accessors hand out
 * references.
 */
#include "main/compiled_addresses.h"

#include "veltrano/config/app_settings.h"

namespace veltrano {

const std::optional<CompiledAddresses>& compiled_addresses() {
  static const std::optional<CompiledAddresses> parsed = []() -> std::optional<CompiledAddresses> {
    std::optional<Url> home = parse_url(config::kServiceHome);
    std::optional<Url> recovery = parse_url(config::kRecoveryPage);
    // One bad address discards the pair, so callers get both or neither.
    if (!home || !recovery) return std::nullopt;
    return CompiledAddresses{.service_home = std::move(*home),
                             .recovery_page = std::move(*recovery)};
  }();
  return parsed;
}

// Throws std::bad_optional_access if either address did not parse.
const Url& service_home() { return compiled_addresses().value().service_home; }

const Url& recovery_page() { return compiled_addresses().value().recovery_page; }

}  // namespace veltrano
