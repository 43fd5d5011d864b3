#include "assets/brotli_decode.h"

#include <brotli/decode.h>

#include <cstdint>

namespace veltrano {

std::optional<std::string> brotli_decompress(std::span<const unsigned char> stream,
                                             std::size_t size) {
  std::string out(size, '\0');
  std::size_t decoded = out.size();
  // The buffer is exactly `size` long: a stream that holds more fails with "needs more output".
  const auto result = BrotliDecoderDecompress(stream.size(), stream.data(), &decoded,
                                              reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != size) return std::nullopt;
  return out;
}

}  // namespace veltrano
