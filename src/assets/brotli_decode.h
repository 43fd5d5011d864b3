// The one place that calls Brotli's decoder (libbrotlidec, linked as veltrano_brotlidec).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace veltrano {

// Decodes one complete Brotli stream that holds exactly `size` bytes; nullopt if it is damaged,
// truncated or of another size.
std::optional<std::string> brotli_decompress(std::span<const unsigned char> stream,
                                             std::size_t size);

}  // namespace veltrano
