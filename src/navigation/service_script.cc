/*
 * Joins a fixed opening, the origin and the caller's body; the origin goes in as a JSON string
 * literal, so quotes in it cannot end the string early.
 */
#include "navigation/service_script.h"

#include "text/json_string.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {

std::string service_script(std::string_view body, std::string_view service_origin) {
  std::string script = "(() => {\n  'use strict';\n  const service = ";
  append_json_string(script, service_origin);
  script += ";";
  script += body;
  return script;
}

std::string build_service_origin() { return "https://" + std::string(config::kServiceHost); }

}  // namespace veltrano
