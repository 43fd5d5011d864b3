/*
 * Checks what a server's login prompt does to the load that caused it. Each test navigates first,
 * which shows the connecting title and starts a watchdog. A prompt accepted for the service
 * restores the product title and leaves the watchdog without effect, while a refused one does not
 * touch the load counter.
 */
#include "main/handle_login_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_core.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

using fake::FakeCore;
using fake::service_page;

// The prompt waits for the user as long as it takes; the load's watchdog must not replace it by
// the recovery page meanwhile.
TEST(HandleLoginRequest, ServicePromptEndsTheConnectingState) {
  FakeCore core;
  ASSERT_TRUE(core.navigate(service_page("/account")));
  EXPECT_TRUE(handle_login_request(*core.window, service_page("/"), RequestFrame::Unknown,
                                   *core.state.load_generation));
  // Lets the watchdog's wait run out, so that the empty list of navigations proves its silence.
  core.app->wait_for_threads();
  const fake::WindowRecord record = core.window->record();
  EXPECT_EQ(record.titles, (std::vector<std::string>{std::string(config::kConnectingTitle),
                                                     std::string(config::kProductTitle)}));
  EXPECT_TRUE(record.navigations.empty());
}

TEST(HandleLoginRequest, RefusedPromptLeavesTheLoadAlone) {
  // One address parses but belongs to another host; the other has an unclosed bracket and is no
  // URL at all.
  for (const std::string address : {"https://other.example", "https://[::1"}) {
    SCOPED_TRACE(address);
    FakeCore core;
    // Keeps the watchdog from firing and moving the counter itself between the two readings.
    core.app->hold_threads(true);
    ASSERT_TRUE(core.navigate(service_page("/stalls")));
    const std::uint64_t started = core.generation();
    EXPECT_FALSE(handle_login_request(*core.window, address, RequestFrame::TopLevel,
                                      *core.state.load_generation));
    EXPECT_EQ(core.generation(), started);
  }
}

}  // namespace
}  // namespace veltrano
