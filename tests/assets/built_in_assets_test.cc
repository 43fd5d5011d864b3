/*
 * Compares the assets held in the program with the files of the ui folder, and tests the lookup
 * and the Brotli decoder they depend on. An entry is found by its key, and its compressed bytes
 * must expand to exactly the size recorded beside them.
 */
#include "assets/built_in_assets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "assets/brotli_decode.h"

#include "read_file.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

// The committed page with the build's settings filled in, as the build step does.
std::string configured_page() {
  std::string page = read_file(VELTRANO_SOURCE_DIR "/ui/index.html");
  const std::string_view variable = "@VELTRANO_SERVICE_HOME@";
  // Only the first occurrence is replaced. If the variable is gone from the page, find() gives
  // npos and replace() throws std::out_of_range, which fails the test.
  page.replace(page.find(variable), variable.size(), config::kServiceHome);
  return page;
}

TEST(BuiltInAssets, HoldsThePageAndTheLogoAndNothingElse) {
  const auto assets = built_in_assets();
  // Fatal on failure, since the lines below index both entries. Their order is part of the check.
  ASSERT_EQ(assets.size(), 2u);
  EXPECT_EQ(assets[0].key, "/index.html");
  EXPECT_EQ(assets[0].content_type, "text/html");
  EXPECT_EQ(assets[1].key, "/logo.png");
  EXPECT_EQ(assets[1].content_type, "image/png");
  for (const auto& asset : assets) {
    EXPECT_TRUE(asset.style_hash_sources.empty()) << asset.key;
    EXPECT_TRUE(asset.script_hash_sources.empty()) << asset.key;
    EXPECT_LT(asset.compressed.size(), asset.size) << asset.key;
  }
}

TEST(BuiltInAssets, EntriesDecompressToTheFilesOfTheFrontendFolder) {
  EXPECT_EQ(load_built_in_asset(*find_built_in_asset("/index.html")), configured_page());
  EXPECT_EQ(load_built_in_asset(*find_built_in_asset("/logo.png")),
            read_file(VELTRANO_SOURCE_DIR "/ui/logo.png"));
}

TEST(BuiltInAssets, LookupIsByExactKey) {
  // Near misses: a lost slash, a lost ending, other case, a trailing slash or space. The lookup
  // itself adds or trims nothing.
  for (const auto* key : {"", "/", "index.html", "/index", "/INDEX.HTML", "/index.html/",
                          "/logo.png ", "/ui/logo.png"}) {
    EXPECT_EQ(find_built_in_asset(key), nullptr) << key;
  }
}

TEST(BrotliDecompress, RefusesStreamsThatAreDamagedOrOfAnotherSize) {
  const auto& page = *find_built_in_asset("/index.html");
  const auto stream = page.compressed;
  // The intact stream with its true size has to pass first; only then do the refusals below follow
  // from the one thing that each of them changes.
  ASSERT_TRUE(brotli_decompress(stream, page.size));
  EXPECT_FALSE(brotli_decompress(stream, page.size - 1));
  EXPECT_FALSE(brotli_decompress(stream, page.size + 1));
  EXPECT_FALSE(brotli_decompress(stream.first(stream.size() - 1), page.size));
  EXPECT_FALSE(brotli_decompress({}, page.size));
  const std::vector<unsigned char> garbage = {0xff, 0xff, 0xff, 0xff};
  EXPECT_FALSE(brotli_decompress(garbage, page.size));
  const std::vector<unsigned char> empty_stream = {0x3f};  // an empty Brotli stream
  // An empty result is a success and differs from a refusal: nullopt would not compare equal to
  // "".
  EXPECT_EQ(brotli_decompress(empty_stream, 0), "");
}

}  // namespace
}  // namespace veltrano
