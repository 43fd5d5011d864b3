#include "platform/asset_origin_answer.h"

#include <gtest/gtest.h>

#include <string>

#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

TEST(AssetOriginAnswer, HtmlCarriesItsPolicyAndPngOnlyItsType) {
  const HttpAnswer page = answer_asset_origin_request(config::kRecoveryPage);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.reason, "OK");
  EXPECT_EQ(page.content_type, "text/html");
  ASSERT_EQ(page.headers.size(), 1u);
  EXPECT_EQ(page.headers[0].name, "Content-Security-Policy");
  EXPECT_NE(page.headers[0].value.find("'nonce-"), std::string::npos);
  EXPECT_NE(page.body.find("<html"), std::string::npos);

  const HttpAnswer logo =
      answer_asset_origin_request(std::string(config::kAssetOrigin) + "/logo.png");
  EXPECT_EQ(logo.status, 200);
  EXPECT_EQ(logo.content_type, "image/png");
  EXPECT_TRUE(logo.headers.empty());
  EXPECT_EQ(logo.body.substr(1, 3), "PNG");
}

TEST(AssetOriginAnswer, TheFailureAnswerIsAnEmpty500) {
  const HttpAnswer failure = failure_answer();
  EXPECT_EQ(failure.status, 500);
  EXPECT_EQ(failure.reason, "Internal Server Error");
  EXPECT_TRUE(failure.content_type.empty());
  EXPECT_TRUE(failure.headers.empty());
  EXPECT_TRUE(failure.body.empty());
  EXPECT_EQ(header_lines(failure), "");
}

TEST(HeaderLines, WritesContentTypeFirstThenTheOthersJoinedByCrLf) {
  const HttpAnswer answer{
      .status = 200,
      .reason = "OK",
      .content_type = "text/html",
      .headers = {{"Content-Security-Policy", "default-src 'none'"}, {"X-Other", "1"}},
      .body = "x"};
  EXPECT_EQ(header_lines(answer),
            "Content-Type: text/html\r\nContent-Security-Policy: default-src 'none'\r\nX-Other: 1");
}

}  // namespace
}  // namespace veltrano
