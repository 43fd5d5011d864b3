// An ended engine process: the recovery page where the page's own process ended, nothing where
// the page still works.
#include "main/handle_process_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_core.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

using fake::FakeCore;
using fake::recovery_page;
using fake::service_page;

const std::string kConnecting(config::kConnectingTitle);
const std::string kProduct(config::kProductTitle);

struct FailureCase {
  WebProcessFailure failure;
  bool recovers;
};

TEST(HandleProcessFailure, OnlyAnEndedPageOrEngineGivesTheRecoveryPage) {
  const std::vector<FailureCase> cases = {
      {WebProcessFailure::PageContentEnded, true},   {WebProcessFailure::EngineEnded, true},
      {WebProcessFailure::FrameContentEnded, false}, {WebProcessFailure::Unresponsive, false},
      {WebProcessFailure::HelperEnded, false},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.failure));
    FakeCore core;
    core.process_failed(c.failure);
    const fake::WindowRecord record = core.window->record();
    if (c.recovers) {
      EXPECT_EQ(record.titles, std::vector<std::string>{kProduct});
      EXPECT_EQ(record.navigations, std::vector<std::string>{recovery_page()});
      EXPECT_EQ(core.generation(), 1u);
    } else {
      EXPECT_TRUE(record.titles.empty());
      EXPECT_TRUE(record.navigations.empty());
      EXPECT_EQ(core.generation(), 0u);
    }
  }
}

// The recovery page's own process ended: showing it again could end the same way at once, and
// again; the view stays until the user asks for another page.
TEST(HandleProcessFailure, RecoveryPageIsNotShownOverItself) {
  const std::string page = recovery_page();
  const std::string root = page.substr(0, page.rfind('/') + 1);
  for (const std::string& current : {page, root}) {
    SCOPED_TRACE(current);
    FakeCore core;
    core.window->set_current_url(current);
    core.process_failed(WebProcessFailure::PageContentEnded);
    EXPECT_TRUE(core.window->record().navigations.empty());
    EXPECT_EQ(core.generation(), 0u);
  }
}

// A crash during a stalled load: the recovery page comes once, and the load's watchdog cannot
// bring it again over whatever the user opened from it meanwhile.
TEST(HandleProcessFailure, WaitingWatchdogStaysSilent) {
  FakeCore core;
  core.app->hold_threads(true);
  ASSERT_TRUE(core.navigate(service_page("/stalls")));
  core.process_failed(WebProcessFailure::PageContentEnded);
  core.app->run_held_threads();
  core.app->wait_for_threads();
  const fake::WindowRecord record = core.window->record();
  EXPECT_EQ(record.titles, (std::vector<std::string>{kConnecting, kProduct}));
  EXPECT_EQ(record.navigations, std::vector<std::string>{recovery_page()});
}

}  // namespace
}  // namespace veltrano
