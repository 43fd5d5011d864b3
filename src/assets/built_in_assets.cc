/*
 * Finds entries by a linear scan, so the lookup does not rely on the map's key order; the returned
 * pointer refers to the map's own entry.
 */
#include "assets/built_in_assets.h"

#include <algorithm>

#include "assets/brotli_decode.h"

namespace veltrano {

const BuiltInAsset* find_built_in_asset(std::string_view key) {
  const auto assets = built_in_assets();
  const auto found = std::ranges::find(assets, key, &BuiltInAsset::key);
  return found == assets.end() ? nullptr : &*found;
}

std::optional<std::string> load_built_in_asset(const BuiltInAsset& asset) {
  return brotli_decompress(asset.compressed, asset.size);
}

}  // namespace veltrano
