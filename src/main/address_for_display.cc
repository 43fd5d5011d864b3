#include "main/address_for_display.h"

#include <algorithm>
#include <string_view>

namespace veltrano {
namespace {

constexpr std::string_view kEllipsis = "…";
// What stays of the rest, at least, however long the host is.
constexpr std::size_t kLeastRest = 24;

// Where the part that says where the link goes ends: after the host and port, or after the
// scheme where there is no host (mailto:, tel:).
std::size_t destination_end(const Url& url) {
  const std::string_view href = url.href();
  if (url.host().has_value()) {
    const std::string_view host_and_port = url.host_and_port();
    return static_cast<std::size_t>(host_and_port.data() - href.data()) + host_and_port.size();
  }
  return url.protocol().size();
}

}  // namespace

std::string address_for_display(const Url& url, std::size_t limit) {
  const std::string_view href = url.href();
  if (href.size() <= limit) return std::string(href);
  const std::size_t kept = destination_end(url);
  const std::string_view rest = href.substr(kept);
  const std::size_t budget = std::max(limit > kept ? limit - kept : 0, kLeastRest);
  if (rest.size() <= budget) return std::string(href);
  // The rest's start (the path) and its end (the file, the last parameters), both readable.
  const std::size_t tail = budget / 3;
  const std::size_t head = budget - tail - 1;
  std::string shown(href.substr(0, kept));
  shown.append(rest.substr(0, head)).append(kEllipsis).append(rest.substr(rest.size() - tail));
  return shown;
}

}  // namespace veltrano
