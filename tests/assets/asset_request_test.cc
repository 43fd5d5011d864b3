/*
 * Sends whole URLs to serve_asset_request(), which takes no nonce source from its caller. The
 * nonces are therefore unpredictable, and the tests compare the page with its header and the
 * responses with each other instead of with fixed values. The last test draws from the random
 * source directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "assets/asset_handler.h"
#include "assets/secure_random.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

std::string style_nonce(const AssetResponse& response) {
  static const std::regex nonce(R"re(<style nonce="([0-9]+)">)re");
  std::smatch match;
  // A page without a match fails the test but does not stop it; match[1] is then unmatched and
  // converts to an empty string.
  EXPECT_TRUE(std::regex_search(response.body, match, nonce));
  return match[1];
}

TEST(ServeAssetRequest, AnswersUrlsOfTheAssetOriginByTheirPath) {
  const std::string origin(config::kAssetOrigin);
  struct Case {
    std::string url;
    std::string_view content_type;
  };
  // Query and fragment play no part in the choice, and "/a/../logo.png" is resolved to
  // "/logo.png". Text that does not parse as a URL, such as the address with an unclosed bracket,
  // still gets the recovery page.
  const std::vector<Case> cases = {
      {std::string(config::kRecoveryPage), "text/html"},
      {origin + "/logo.png", "image/png"},
      {origin + "/logo.png?v=1#top", "image/png"},
      {origin + "/%6Cogo.png", "image/png"},
      {origin + "/a/../logo.png", "image/png"},
      {origin, "text/html"},
      {origin + "/", "text/html"},
      {origin + "/index", "text/html"},
      {origin + "/missing.png", "text/html"},
      {"not a url", "text/html"},
      {"", "text/html"},
      {"http://[::1", "text/html"},
  };
  for (const auto& c : cases) {
    const auto response = serve_asset_request(c.url);
    EXPECT_EQ(response.content_type, c.content_type) << c.url;
    EXPECT_EQ(response.content_security_policy.has_value(), c.content_type == "text/html") << c.url;
  }
}

TEST(ServeAssetRequest, NoncesComeFreshFromTheSystemForEveryResponse) {
  std::set<std::string> seen;
  for (int i = 0; i < 16; ++i) {
    const auto response = serve_asset_request(config::kRecoveryPage);
    const auto nonce = style_nonce(response);
    EXPECT_NE(response.content_security_policy->find("'nonce-" + nonce + "'"), std::string::npos);
    seen.insert(nonce);
  }
  EXPECT_EQ(seen.size(), 16u);
  // 128 random bits each: one of 16 that all stay below 2^64 would be one in 2^1024.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const std::string& nonce) {
    // 18446744073709551615 is 2^64 - 1 and has 20 digits. Decimal strings of equal length sort
    // like their numbers, so no wide integer is needed; 21 digits or more are larger by length
    // alone.
    return nonce.size() > 20 || (nonce.size() == 20 && nonce > "18446744073709551615");
  }));
}

TEST(SecureRandom, DrawsDistinctNumbersOverTheWholeRange) {
  std::set<std::uint64_t> seen;
  std::uint64_t high_bits = 0;
  for (int i = 0; i < 256; ++i) {
    const auto value = secure_random_u64();
    seen.insert(value);
    high_bits |= value >> 56;
  }
  EXPECT_EQ(seen.size(), 256u);
  EXPECT_EQ(high_bits, 0xffu);  // every top bit set somewhere: all 8 bytes are filled
}

}  // namespace
}  // namespace veltrano
