#include "navigation/top_level_filter.h"

#include <optional>

#include "main/compiled_addresses.h"
#include "navigation/classify_link.h"
#include "navigation/guard_navigation.h"

namespace veltrano {
namespace {

std::string escape_regex(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace

std::vector<std::string> top_level_document_patterns(std::string_view service_host) {
  // The parser drops port 443 from an https URL, so a service page never spells a port out;
  // one that does is on another port. A user name or password puts an "@" before the host.
  std::vector<std::string> patterns = {"^https://" + escape_regex(service_host) + "/"};
  const Url& recovery = recovery_page();
  std::string origin(recovery.scheme());
  origin += "://";
  origin += recovery.host_and_port();
  // The recovery-page rule: path "/" or "/index.html", no query, no fragment.
  patterns.push_back("^" + escape_regex(origin) + "/(index\\.html)?$");
  return patterns;
}

bool passes_top_level_filter(const Url& url) {
  return classify_link(url) == LinkClass::Internal || is_recovery_page(url);
}

bool blocked_at_top_level(std::string_view address) {
  const std::optional<Url> url = parse_url(address);
  return !url || !passes_top_level_filter(*url);
}

bool opens_in_another_program(std::string_view address) {
  const std::optional<Url> url = parse_url(address);
  return url && is_other_program_scheme(url->scheme());
}

bool reaches_navigation_guard(TopLevelLoadReport report, std::string_view address) {
  const std::optional<Url> url = parse_url(address);
  if (!url) return false;
  return passes_top_level_filter(*url) != (report == TopLevelLoadReport::RefusedByEngine);
}

}  // namespace veltrano
