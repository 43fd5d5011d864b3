// Serves the built-in assets (the recovery page and its logo) to the web view under the built-in
// asset origin. The origin's HTTP answer (platform/asset_origin_answer.h) is made from it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "assets/content_security_policy.h"

namespace veltrano {

struct AssetResponse {
  std::string body;
  std::string_view content_type;  // "text/html", "image/png"; empty: nothing to serve
  std::optional<std::string> content_security_policy;  // only for HTML assets
};

// Answers a request for `request_url` (a URL of the built-in asset origin, as the engine reports
// it). Unknown paths get the recovery page; the content type is empty only when no asset can be
// served at all (the map lacks the recovery page, or an entry does not decompress).
AssetResponse serve_asset_request(std::string_view request_url);

// The same, for a request path (without query and fragment), with the nonces drawn from
// `next_nonce`.
AssetResponse serve_asset_path(std::string_view path, const std::function<Nonce()>& next_nonce);

}  // namespace veltrano
