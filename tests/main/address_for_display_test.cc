#include "main/address_for_display.h"

#include <gtest/gtest.h>

#include <string>

#include "fake/fake_core.h"

namespace veltrano {
namespace {

struct DisplayCase {
  std::string address;
  std::size_t limit;
  std::string shown;
};

TEST(AddressForDisplay, ShortensTheMiddleOfLongAddressesButNeverTheDestination) {
  const std::string long_path = "/" + std::string(200, 'p');
  const std::string long_host = std::string(60, 'h') + ".example";
  const DisplayCase cases[] = {
      {"https://example.org/help", 96, "https://example.org/help"},
      {"https://example.org/abcdefghijklmnopqrstuvwxyz0123456789", 40,
       "https://example.org/abcdefghijklmn…23456789"},
      // However long the host is, it shows whole, with some of the rest.
      {"https://" + long_host + ":8443" + long_path + "?end=1", 40,
       "https://" + long_host + ":8443" + "/" + std::string(14, 'p') + "…pp?end=1"},
      // Without a host the scheme is the part kept.
      {"mailto:" + std::string(100, 'm') + "@example.org", 40,
       "mailto:" + std::string(21, 'm') + "…example.org"},
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(address_for_display(fake::url(c.address), c.limit), c.shown);
  }
}

}  // namespace
}  // namespace veltrano
