// BuiltInAssets: the files of the frontend folder, compiled in at build time, each as one Brotli
// stream. The map itself is generated from ui/ by the build (cmake/EmbedAssets.cmake).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veltrano {

// Fixed texts that a page's style or script element carries as its nonce attribute; the asset
// handler replaces each occurrence by a fresh nonce on every response. They occur nowhere else.
inline constexpr std::string_view kStyleNoncePlaceholder = "__VELTRANO_STYLE_NONCE__";
inline constexpr std::string_view kScriptNoncePlaceholder = "__VELTRANO_SCRIPT_NONCE__";

struct BuiltInAsset {
  std::string_view key;                       // "/index.html": the path below the frontend folder
  std::string_view content_type;              // "text/html" or "image/png"
  std::span<const unsigned char> compressed;  // one complete Brotli stream
  std::size_t size;                           // of the file, uncompressed
  // Content-security-policy hash sources for the asset's styles and scripts.
  std::span<const std::string_view> style_hash_sources;
  std::span<const std::string_view> script_hash_sources;
};

// Every entry, in key order.
std::span<const BuiltInAsset> built_in_assets();

// The entry with exactly this key, or nullptr.
const BuiltInAsset* find_built_in_asset(std::string_view key);

// The asset's bytes, decompressed anew on every call; nullopt if the stream does not decode to
// exactly the recorded size.
std::optional<std::string> load_built_in_asset(const BuiltInAsset& asset);

}  // namespace veltrano
