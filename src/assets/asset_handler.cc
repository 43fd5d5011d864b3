#include "assets/asset_handler.h"

#include <array>
#include <optional>
#include <utility>

#include "assets/built_in_assets.h"
#include "assets/content_security_policy.h"
#include "url/percent_encode.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

constexpr std::string_view kRecoveryPageKey = "/index.html";

// The first asset that exists of: the path, the path + ".html", the path + "/index.html", the
// recovery page. (An empty path thus finds "/index.html".)
const BuiltInAsset* find_asset_for(const std::string& path) {
  const std::array<std::string, 3> candidates = {path, path + ".html", path + "/index.html"};
  for (const auto& candidate : candidates) {
    if (const auto* asset = find_built_in_asset(candidate)) return asset;
  }
  return find_built_in_asset(kRecoveryPageKey);
}

}  // namespace

AssetResponse serve_asset_path(std::string_view path, const std::function<Nonce()>& next_nonce) {
  // Malformed escapes stay as they are; decoded bytes ("%2F", "%00", "%FF") are only ever
  // compared with the map's keys, so no path can reach anything but an asset.
  std::string key;
  url_internal::append_percent_decoded(key, path);
  if (!key.empty() && key.back() == '/') key.pop_back();
  const BuiltInAsset* asset = find_asset_for(key);
  std::optional<std::string> body = asset ? load_built_in_asset(*asset) : std::nullopt;
  if (!body) return {};  // nothing to serve: an answer without content type

  AssetResponse response{*std::move(body), asset->content_type, {}};
  if (asset->key.ends_with(".html")) {
    const auto style_nonces =
        fill_nonce_placeholders(response.body, kStyleNoncePlaceholder, next_nonce);
    const auto script_nonces =
        fill_nonce_placeholders(response.body, kScriptNoncePlaceholder, next_nonce);
    response.content_security_policy = build_policy_header(
        config::kContentSecurityPolicy, {style_nonces, asset->style_hash_sources},
        {script_nonces, asset->script_hash_sources});
  }
  return response;
}

}  // namespace veltrano
