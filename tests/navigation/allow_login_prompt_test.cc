#include "navigation/allow_login_prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_core.h"

namespace veltrano {
namespace {

using fake::service_page;

struct PromptCase {
  std::string url;
  RequestFrame frame;
  bool prompt;
};

TEST(AllowLoginPrompt, OnlyTheServiceAsTheDocumentItself) {
  const std::vector<PromptCase> cases = {
      {service_page("/"), RequestFrame::TopLevel, true},
      {service_page("/login?next=/home"), RequestFrame::Unknown, true},
      {service_page(":443/"), RequestFrame::TopLevel, true},
      {service_page("/"), RequestFrame::Subframe, false},
      {service_page(":8443/"), RequestFrame::TopLevel, false},
      {"https://other.example/", RequestFrame::TopLevel, false},
      {"https://other.example/", RequestFrame::Unknown, false},
      {"https://sub." + service_page("/").substr(8), RequestFrame::TopLevel, false},
      {"http://" + service_page("/").substr(8), RequestFrame::TopLevel, false},
      {"https://user@" + service_page("/").substr(8), RequestFrame::TopLevel, false},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.url + " frame " + std::to_string(static_cast<int>(c.frame)));
    EXPECT_EQ(allow_login_prompt(fake::url(c.url), c.frame), c.prompt);
  }
}

}  // namespace
}  // namespace veltrano
