/*
 * Builds one JavaScript call, assign to keep the current history entry or replace to overwrite it,
 * with the address as a JSON string.
 */
#include "navigation/location_script.h"

#include "text/json_string.h"

namespace veltrano {

std::string location_script(const Url& url, HistoryEntry entry) {
  std::string script = entry == HistoryEntry::Added ? "location.assign(" : "location.replace(";
  append_json_string(script, url.href());
  script += ")";
  return script;
}

}  // namespace veltrano
