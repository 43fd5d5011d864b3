#include "assets/asset_handler.h"

#include <array>

#include "assets/built_in_assets.h"
#include "assets/content_security_policy.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

constexpr std::string_view kRecoveryPageKey = "/index.html";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A '%' not followed by two hex digits stays as it is, as the URL Standard's percent-decoding
// does. Decoded bytes ("%2F", "%00", "%FF") are only ever compared with the map's keys.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
        hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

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

AssetResponse serve_asset_path(std::string_view path,
                               const std::function<std::uint64_t()>& next_nonce) {
  std::string key = percent_decode(path);
  if (!key.empty() && key.back() == '/') key.pop_back();
  const BuiltInAsset* asset = find_asset_for(key);
  if (asset == nullptr) return {"", "text/html", std::string(config::kContentSecurityPolicy)};

  AssetResponse response{load_built_in_asset(*asset).value_or(""), asset->content_type, {}};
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
