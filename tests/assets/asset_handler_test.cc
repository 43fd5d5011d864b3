/*
 * Checks how request paths turn into responses: the HTML recovery page with its policy, or the PNG
 * logo. The tests pass in their own nonce source, so the number in the page's style element and
 * the one in the policy header can both be compared with a known value. For that,
 * nonce_attributes() collects the nonces from the markup, while directives() splits the header
 * into a set that is matched against recovery_page_policy().
 */
#include "assets/asset_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "read_file.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

// Hands out 1, 2, 3, … so that every nonce of a test is known.
struct CountingNonces {
  // The count lives in the object, so tests that look at several calls pass std::ref(nonces): a
  // copy of the wrapper still advances this one counter.
  std::uint64_t last = 0;
  std::uint64_t operator()() { return ++last; }
};

std::vector<std::string> nonce_attributes(const std::string& page) {
  // Group 1 is the value between the quotes. The backslash survives the raw string, and \" in a
  // pattern matches a plain quote.
  static const std::regex nonce(R"(nonce="([^"]*)\")");
  std::vector<std::string> found;
  for (std::sregex_iterator it(page.begin(), page.end(), nonce), end; it != end; ++it) {
    found.push_back((*it)[1]);
  }
  return found;
}

// A set makes the comparison blind to the order of the directives, but the sources inside one
// directive stay a single string and must match in order.
std::set<std::string> directives(const std::string& header) {
  std::set<std::string> out;
  std::size_t start = 0;
  while (start <= header.size()) {
    // When no separator is left, find() gives npos and min() turns it into the length, so the last
    // directive runs to the end. For "a; b" the pieces start at 0 and 3; start then becomes 6,
    // past the size of 4, and the loop ends.
    const auto end = std::min(header.find("; ", start), header.size());
    out.insert(header.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

std::set<std::string> recovery_page_policy(std::uint64_t nonce) {
  return {"default-src 'none'",
          "style-src 'unsafe-inline' 'self' 'nonce-" + std::to_string(nonce) + "'",
          "img-src 'self'", "base-uri 'none'", "form-action 'none'"};
}

TEST(AssetHandler, RecoveryPageCarriesOneNonceInItsStyleElementAndItsHeader) {
  CountingNonces nonces;
  const auto response = serve_asset_path("/index.html", std::ref(nonces));
  EXPECT_EQ(response.content_type, "text/html");
  // Comparing the whole list also proves that the page has no second nonce attribute.
  EXPECT_EQ(nonce_attributes(response.body), std::vector<std::string>{"1"});
  EXPECT_NE(response.body.find("<style nonce=\"1\">"), std::string::npos);
  // Fatal on failure, because the next line dereferences the optional.
  ASSERT_TRUE(response.content_security_policy);
  EXPECT_EQ(directives(*response.content_security_policy), recovery_page_policy(1));
}

TEST(AssetHandler, EveryResponseOfThePageHasItsOwnNonce) {
  CountingNonces nonces;
  const auto first = serve_asset_path("/index.html", std::ref(nonces));
  const auto second = serve_asset_path("/index.html", std::ref(nonces));
  EXPECT_EQ(nonce_attributes(first.body), std::vector<std::string>{"1"});
  EXPECT_EQ(nonce_attributes(second.body), std::vector<std::string>{"2"});
  EXPECT_EQ(directives(*second.content_security_policy), recovery_page_policy(2));
}

TEST(AssetHandler, ServedPageLinksToTheServiceHomeAndKeepsNoPlaceholder) {
  const auto page = serve_asset_path("/index.html", CountingNonces{}).body;
  EXPECT_NE(page.find("<a href=\"" + std::string(config::kServiceHome) + "\">重新连接</a>"),
            std::string::npos);
  // find() is case-sensitive, so the lower-case nonce attribute of the style element does not
  // count as a leftover here.
  EXPECT_EQ(page.find("@VELTRANO"), std::string::npos);
  EXPECT_EQ(page.find("NONCE"), std::string::npos);
}

TEST(AssetHandler, LogoIsServedAsPngWithoutPolicy) {
  const auto response = serve_asset_path("/logo.png", CountingNonces{});
  EXPECT_EQ(response.content_type, "image/png");
  EXPECT_FALSE(response.content_security_policy);
  EXPECT_EQ(response.body, read_file(VELTRANO_SOURCE_DIR "/ui/logo.png"));
}

// Which asset answers a request path: the path itself, then with ".html", then with
// "/index.html", else the recovery page. Nothing a path holds can do more than miss.
TEST(AssetHandler, PathsFindTheirAssetOrTheRecoveryPage) {
  const std::string huge = "/" + std::string(1 << 20, 'a');
  // Three characters, 262,144 times: 786,432 characters that stand for 262,144 slashes.
  const std::string huge_escapes = [] {
    std::string text;
    for (int i = 0; i < (1 << 18); ++i) text += "%2F";
    return text;
  }();
  struct Case {
    std::string path;
    std::string_view content_type;
  };
  // One trailing slash is forgiven, two are not. Escapes decode with hex digits of either case
  // ("%6c%6F%67%6f" is "logo"), yet names stay case-sensitive and the leading slash is required.
  // The explicit length 10 keeps the NUL after the nine characters of "/logo.png", which a plain C
  // string would lose.
  const std::vector<Case> cases = {
      {"", "text/html"},
      {"/", "text/html"},
      {"/index.html", "text/html"},
      {"/index", "text/html"},
      {"/logo.png", "image/png"},
      {"/logo.png/", "image/png"},
      {"/%6c%6F%67%6f.png", "image/png"},
      {"/logo%2Epng", "image/png"},
      {"/logo.png//", "text/html"},
      {"/LOGO.PNG", "text/html"},
      {"logo.png", "text/html"},
      {"/ui/logo.png", "text/html"},
      {"/../logo.png", "text/html"},
      {"/%2e%2e/logo.png", "text/html"},
      {"/%2Flogo.png", "text/html"},
      {"/logo.png%00", "text/html"},
      {std::string("/logo.png\0", 10), "text/html"},
      {"/logo.png%", "text/html"},
      {"/%zz", "text/html"},
      {"/%4", "text/html"},
      {"%", "text/html"},
      {"/\xff\xfe", "text/html"},
      {"/%C0%AF", "text/html"},
      {"/unknown", "text/html"},
      {huge, "text/html"},
      {huge_escapes, "text/html"},
  };
  // The same fixed nonce here and in the loop makes two recovery answers equal byte for byte, so
  // body and policy can be compared whole.
  const auto page = serve_asset_path("/index.html", [] { return std::uint64_t{7}; });
  for (const auto& c : cases) {
    // Cut to 40 characters so that a failure on one of the huge paths does not flood the output.
    SCOPED_TRACE(c.path.substr(0, 40));
    const auto response = serve_asset_path(c.path, [] { return std::uint64_t{7}; });
    EXPECT_EQ(response.content_type, c.content_type);
    if (c.content_type == "text/html") {
      EXPECT_EQ(response.body, page.body);
      EXPECT_EQ(response.content_security_policy, page.content_security_policy);
    }
  }
}

}  // namespace
}  // namespace veltrano
