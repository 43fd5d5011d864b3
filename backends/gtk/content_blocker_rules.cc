#include "content_blocker_rules.h"

#include "navigation/top_level_filter.h"
#include "text/json_string.h"
#include "veltrano/config/app_settings.h"

namespace veltrano::gtk {
namespace {

// Hyperlink auditing: a link's ping would reach any host on a click, and no setting of the engine
// stops it any more.
constexpr std::string_view kNoPings =
    R"(  {"trigger": {"url-filter": ".*", "resource-type": ["ping"]}, "action": {"type": "block"}})";

void append_rule(std::string& out, std::string_view url_filter, std::string_view action) {
  out += R"(  {"trigger": {"url-filter": )";
  append_json_string(out, url_filter);
  out += R"(, "url-filter-is-case-sensitive": true, "resource-type": ["document"], )";
  out += R"("load-context": ["top-frame"]}, "action": {"type": ")";
  out += action;
  out += "\"}}";
}

}  // namespace

std::string top_level_content_blocker_rules(std::string_view service_host) {
  std::string rules = "[\n";
  append_rule(rules, ".*", "block");
  for (const std::string& pattern : top_level_document_patterns(service_host)) {
    rules += ",\n";
    append_rule(rules, pattern, "ignore-previous-rules");
  }
  rules += ",\n";
  rules += kNoPings;
  rules += "\n]\n";
  return rules;
}

std::string top_level_content_blocker_rules() {
  return top_level_content_blocker_rules(config::kServiceHost);
}

}  // namespace veltrano::gtk
