#include "navigation/classify_link.h"

#include "veltrano/config/app_settings.h"

namespace veltrano {

LinkClass classify_link(const Url& url) { return classify_link(url, config::kServiceHost); }

LinkClass classify_link(const Url& url, std::string_view service_host) {
  // Credentials make any URL suspect, the service's own pages included.
  if (!url.username().empty() || url.password().has_value()) return LinkClass::Unsupported;
  const std::string_view scheme = url.scheme();
  if (scheme == "tel" || scheme == "mailto") {
    return url.path().empty() ? LinkClass::Unsupported : LinkClass::External;
  }
  if (scheme != "https") return LinkClass::Unsupported;
  // Exact comparison: a sub-domain, a parent domain or a trailing dot is another host.
  if (url.host() == service_host && url.port_or_default() == 443) return LinkClass::Internal;
  return LinkClass::External;
}

std::string_view link_class_name(LinkClass value) {
  switch (value) {
    case LinkClass::Internal:
      return "Internal";
    case LinkClass::External:
      return "External";
    case LinkClass::Unsupported:
      break;
  }
  return "Unsupported";
}

}  // namespace veltrano
