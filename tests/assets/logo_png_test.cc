// The committed logo, ui/logo.png, and the program icon that carries it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "read_file.h"

namespace veltrano {
namespace {

// Reads four bytes with the highest first, so 00 00 01 00 gives 256. The cast matters where char
// is signed: a byte such as 0x89 would otherwise be extended with ones and overwrite the higher
// bits. The caller makes sure that four bytes are there.
std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::uint32_t little_endian(const std::string& bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  // Walks from the last byte, the most significant, down to the first: 20 00 with width 2 gives
  // 32. Testing before the decrement lets the unsigned index reach 0 without wrapping inside the
  // loop.
  for (std::size_t i = width; i-- > 0;)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

struct Chunk {
  std::string type;
  std::string data;
};

// The chunks of a PNG file, each checked against its CRC.
std::vector<Chunk> read_chunks(const std::string& png) {
  std::vector<Chunk> chunks;
  // Skips the eight-byte PNG signature, which the caller checks if it cares.
  std::size_t at = 8;
  // A chunk has at least 12 bytes: length, type and CRC, four each. The length counts the data
  // alone.
  while (at + 12 <= png.size()) {
    const auto length = big_endian(png, at);
    // A length that points past the end stops the walk and leaves `at` short of the file size,
    // which the check after the loop reports.
    if (at + 12 + length > png.size()) break;
    Chunk chunk{png.substr(at + 4, 4), png.substr(at + 8, length)};
    // The CRC covers type and data but not the length field, hence the start at + 4 and the count
    // length + 4.
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4);
    EXPECT_EQ(crc, big_endian(png, at + 8 + length)) << chunk.type;
    chunks.push_back(std::move(chunk));
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size()) << "bytes after the last whole chunk";
  return chunks;
}

// Picks the neighbour (left, above, above left) closest to a + b - c. For 10, 20, 12 the estimate
// is 18, the distances are 8, 2 and 6, and the result is 20. Ties must go to a, then b, then c, or
// the decoded pixels differ from the encoder's.
int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Inflates and unfilters 8-bit RGBA image data into width * 4 bytes per row.
std::vector<unsigned char> decode_rgba(const std::string& compressed, std::size_t width,
                                       std::size_t height) {
  const std::size_t stride = width * 4;
  // Each row starts with one filter byte. At 256 x 256 that makes (1024 + 1) * 256 = 262,400
  // bytes.
  std::vector<unsigned char> filtered((stride + 1) * height);
  // Goes in as the room available and comes back as the bytes written.
  uLongf size = static_cast<uLongf>(filtered.size());
  EXPECT_EQ(uncompress(filtered.data(), &size, reinterpret_cast<const Bytef*>(compressed.data()),
                       static_cast<uLong>(compressed.size())),
            Z_OK);
  EXPECT_EQ(size, filtered.size());
  std::vector<unsigned char> pixels(stride * height);
  for (std::size_t y = 0; y < height; ++y) {
    const unsigned char filter = filtered[y * (stride + 1)];
    EXPECT_LE(filter, 4) << "row " << y;
    for (std::size_t x = 0; x < stride; ++x) {
      // Neighbours are taken from the finished pixels, not from the filtered bytes, so rows and
      // bytes must be decoded in order. Four bytes back is the same channel of the previous pixel;
      // outside the image a neighbour counts as 0.
      const int a = x >= 4 ? pixels[y * stride + x - 4] : 0;
      const int b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const int c = x >= 4 && y > 0 ? pixels[(y - 1) * stride + x - 4] : 0;
      const int predictor = filter == 1   ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                            : filter == 4 ? paeth(a, b, c)
                                          : 0;
      // The cast keeps the sum modulo 256, as the filters require: 250 + 10 becomes 4.
      pixels[y * stride + x] =
          static_cast<unsigned char>(filtered[y * (stride + 1) + 1 + x] + predictor);
    }
  }
  return pixels;
}

class Logo : public ::testing::Test {
 protected:
  const std::string png = read_file(VELTRANO_SOURCE_DIR "/ui/logo.png");
};

TEST_F(Logo, IsA256PixelRgbaPngWithColourSpaceAndSizeBeforeItsData) {
  ASSERT_TRUE(png.starts_with("\x89PNG\r\n\x1a\n"));
  const auto chunks = read_chunks(png);
  std::vector<std::string> types;
  for (const auto& chunk : chunks) {
    // Runs of one type count once, so the image data may be split over several IDAT chunks in a
    // row.
    if (types.empty() || types.back() != chunk.type) types.push_back(chunk.type);
  }
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "sRGB", "gAMA", "pHYs", "IDAT", "IEND"}));
  ASSERT_FALSE(chunks.empty());
  // 256 x 256, bit depth 8, colour type 6 (RGBA), deflate, adaptive filtering, not interlaced.
  EXPECT_EQ(chunks[0].data, std::string("\0\0\1\0\0\0\1\0\x08\x06\0\0\0", 13));
  for (const auto& chunk : chunks) {
    if (chunk.type == "sRGB") {
      EXPECT_EQ(chunk.data, std::string(1, '\0'));  // perceptual
    }
    if (chunk.type == "gAMA") {
      EXPECT_EQ(big_endian(chunk.data, 0), 45455u);  // 1/2.2
    }
    if (chunk.type == "pHYs") {
      EXPECT_EQ(chunk.data.size(), 9u);
      // 3779 pixels per metre is about 96 per inch.
      EXPECT_EQ(big_endian(chunk.data, 0), 3779u);
      EXPECT_EQ(big_endian(chunk.data, 4), 3779u);
      EXPECT_EQ(chunk.data[8], 1);  // per metre
    }
  }
}

TEST_F(Logo, EveryPixelIsOpaqueOnAWhiteSquare) {
  std::string data;
  for (const auto& chunk : read_chunks(png)) {
    // The IDAT chunks carry pieces of a single zlib stream, so they are joined in file order
    // before inflating.
    if (chunk.type == "IDAT") data += chunk.data;
  }
  const auto pixels = decode_rgba(data, 256, 256);
  std::size_t transparent = 0;
  // Alpha is the fourth byte of each pixel, so the indexes are 3, 7, 11 and so on.
  for (std::size_t i = 3; i < pixels.size(); i += 4) transparent += pixels[i] != 255;
  EXPECT_EQ(transparent, 0u);
  const std::vector<unsigned char> white = {255, 255, 255, 255};
  // Pixel indexes of the four corners: 0 and 255 in the top row, 65,280 and 65,535 in the bottom
  // one.
  for (const std::size_t corner :
       {std::size_t{0}, std::size_t{255}, std::size_t{255 * 256}, std::size_t{256 * 256 - 1}}) {
    EXPECT_EQ(
        std::vector<unsigned char>(pixels.begin() + corner * 4, pixels.begin() + corner * 4 + 4),
        white)
        << "pixel " << corner;
  }
}

TEST_F(Logo, ProgramIconHoldsExactlyTheLogo) {
  const std::string icon = read_file(VELTRANO_SOURCE_DIR "/icons/icon.ico");
  // A 6-byte header, one 16-byte directory entry, then the PNG. Fatal on failure, which keeps the
  // fixed offsets below inside the file.
  ASSERT_EQ(icon.size(), 6 + 16 + png.size());
  EXPECT_EQ(little_endian(icon, 0, 2), 0u);    // reserved
  EXPECT_EQ(little_endian(icon, 2, 2), 1u);    // an icon
  EXPECT_EQ(little_endian(icon, 4, 2), 1u);    // one image
  // One byte cannot hold 256, so the icon format writes that size as 0.
  EXPECT_EQ(icon[6], 0);                       // width 256
  EXPECT_EQ(icon[7], 0);                       // height 256
  EXPECT_EQ(icon[8], 0);                       // no palette
  EXPECT_EQ(icon[9], 0);                       // reserved
  EXPECT_EQ(little_endian(icon, 10, 2), 1u);   // planes
  EXPECT_EQ(little_endian(icon, 12, 2), 32u);  // bits per pixel
  EXPECT_EQ(little_endian(icon, 14, 4), png.size());
  // Where the image begins: 6 + 16.
  EXPECT_EQ(little_endian(icon, 18, 4), 22u);
  EXPECT_EQ(icon.substr(22), png);
}

}  // namespace
}  // namespace veltrano
