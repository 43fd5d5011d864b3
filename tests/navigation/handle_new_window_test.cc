#include "navigation/handle_new_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_core.h"
#include "main/hand_off_link.h"

namespace veltrano {
namespace {

using fake::FakeCore;

// The main window's own document navigates, so the request carries what the page's own link
// would: its Referer, its cookies, its fetch metadata.
TEST(HandleNewWindow, TheServicesPageOpensInTheMainWindowAsThePagesOwnNavigation) {
  FakeCore core;
  const std::string page = fake::service_page("/orders/7?tab=2");
  EXPECT_EQ(core.open_new_window(page, {.initiator_url = fake::service_home()}),
            NewWindowResponse::Deny);
  EXPECT_TRUE(core.window->record().navigations.empty()) << "never as a typed address";
  EXPECT_EQ(core.window->record().scripts,
            std::vector<std::string>{"location.assign(\"" + page + "\")"});
  // The navigation itself, once the engine starts it, is the guard's business.
  EXPECT_EQ(core.generation(), 0u);
  EXPECT_EQ(core.app->record().threads_started, 0);
}

TEST(HandleNewWindow, AnotherSitesFrameCannotMoveTheMainWindow) {
  FakeCore core;
  for (const UserGesture gesture : {UserGesture::No, UserGesture::Yes}) {
    core.open_new_window(fake::service_page("/transfer?to=x"),
                         {.initiator_url = "https://ads.example/", .gesture = gesture});
  }
  core.open_new_window(fake::service_page("/transfer?to=y"), {.gesture = UserGesture::No});
  EXPECT_TRUE(core.window->record().navigations.empty());
  EXPECT_TRUE(core.window->record().scripts.empty());
}

TEST(HandleNewWindow, OtherSiteIsHandedOff) {
  FakeCore core;
  EXPECT_EQ(core.open_new_window("https://elsewhere.example/"), NewWindowResponse::Deny);
  EXPECT_TRUE(core.window->record().navigations.empty());
  ASSERT_TRUE(core.app->wait_until([](const fake::AppRecord& r) { return r.open_dialogs == 1; }));
  EXPECT_EQ(core.app->record().dialogs.at(0).title, kConfirmationTitle);
}

TEST(HandleNewWindow, UnsupportedLinkGetsRefusal) {
  FakeCore core;
  EXPECT_EQ(core.open_new_window("javascript:alert(1)"), NewWindowResponse::Deny);
  ASSERT_TRUE(core.app->wait_until([](const fake::AppRecord& r) { return r.open_dialogs == 1; }));
  EXPECT_EQ(core.app->record().dialogs.at(0).message, kRefusalText);
}

TEST(HandleNewWindow, ServicePageWithoutMainWindowIsDropped) {
  FakeCore core;
  core.app->remove_main_window();
  EXPECT_EQ(
      core.open_new_window(fake::service_page("/home"), {.initiator_url = fake::service_home()}),
      NewWindowResponse::Deny);
  EXPECT_TRUE(core.window->record().scripts.empty());
  EXPECT_EQ(core.app->record().threads_started, 0);
}

TEST(HandleNewWindow, AnEmptyWindowOfThePagesOwnGetsTheStandIn) {
  FakeCore core;
  const std::string home = fake::service_home();
  const NavigationRequest own{.initiator_url = home};
  EXPECT_EQ(core.open_new_window("about:blank", own), NewWindowResponse::Create);
  EXPECT_EQ(core.open_new_window("", own), NewWindowResponse::Create);
  EXPECT_EQ(core.open_new_window("", {.initiator_url = "https://ads.example/"}),
            NewWindowResponse::Deny);
  EXPECT_EQ(core.open_new_window("https://[::1", own), NewWindowResponse::Deny);
  EXPECT_TRUE(core.window->record().scripts.empty());
  EXPECT_EQ(core.app->record().threads_started, 0);
}

}  // namespace
}  // namespace veltrano
