#include "navigation/classify_link.h"

#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

// The build's service host as a type of its own, so that the rule below is instantiated, and
// inlined, once per entry point: against this host the comparison is one of a known length.
struct BuildServiceHost {
  constexpr operator std::string_view() const { return config::kServiceHost; }
};

template <typename ServiceHost>
LinkClass classify(const Url& url, ServiceHost service_host) {
  // Credentials make any URL suspect, the service's own pages included.
  if (!url.username().empty() || url.password().has_value()) return LinkClass::Unsupported;
  const std::string_view scheme = url.scheme();
  if (is_other_program_scheme(scheme)) {
    return url.path().empty() ? LinkClass::Unsupported : LinkClass::External;
  }
  if (scheme != "https") return LinkClass::Unsupported;
  // Exact comparison: a sub-domain, a parent domain or a trailing dot is another host.
  if (url.host() == std::string_view(service_host) && url.port_or_default() == 443) {
    return LinkClass::Internal;
  }
  return LinkClass::External;
}

}  // namespace

bool is_other_program_scheme(std::string_view scheme) {
  return scheme == "tel" || scheme == "mailto";
}

LinkClass classify_link(const Url& url) { return classify(url, BuildServiceHost{}); }

LinkClass classify_link(const Url& url, std::string_view service_host) {
  return classify(url, service_host);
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
