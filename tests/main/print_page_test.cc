/*
 * Checks that allow_print() decides from the address alone: the service's home passes, also with a
 * query and fragment, while the recovery page, another host, about:blank, an empty string and text
 * that is no URL are refused.
 */
#include "main/print_page.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fake/fake_core.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

TEST(AllowPrint, OnlyTheServicesPages) {
  const std::string service = fake::service_home();
  const std::vector<std::pair<std::string, bool>> cases = {
      {service, true},
      {service + "?report=1#part", true},
      {std::string(config::kRecoveryPage), false},
      {"https://elsewhere.example/", false},
      {"about:blank", false},
      {"", false},
      {"not a url", false},
  };
  for (const auto& [address, allowed] : cases) EXPECT_EQ(allow_print(address), allowed) << address;
}

}  // namespace
}  // namespace veltrano
