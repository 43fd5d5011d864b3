// Any request path or URL gets an answer: the recovery page, the logo, nothing else, no crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "assets/asset_handler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto by_path = veltrano::serve_asset_path(input, [] { return std::uint64_t{42}; });
  const auto by_url = veltrano::serve_asset_request(input);
  for (const auto* response : {&by_path, &by_url}) {
    const bool html = response->content_type == "text/html";
    if (!html && response->content_type != "image/png") std::abort();
    if (html != response->content_security_policy.has_value()) std::abort();
    if (response->body.empty()) std::abort();
  }
  return 0;
}
