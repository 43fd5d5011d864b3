#include "navigation/guard_navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_core.h"
#include "main/hand_off_link.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

using fake::FakeCore;
using fake::recovery_page;
using fake::service_page;

// The recovery page's origin spelled out with something between the scheme and the host.
std::string asset_origin_with(std::string_view userinfo_or_host, std::string_view port = "") {
  const Url origin = fake::url(config::kAssetOrigin);
  return std::string(origin.scheme()) + "://" + std::string(userinfo_or_host) + std::string(port);
}

struct RecoveryPageCase {
  std::string address;
  bool is_recovery_page;
};

TEST(RecoveryPageRule, OnlyThePageItselfQualifies) {
  const std::string origin(config::kAssetOrigin);
  const std::string host(*fake::url(config::kAssetOrigin).host());
  const std::vector<RecoveryPageCase> cases = {
      {origin + "/index.html", true},
      {origin + "/", true},
      {recovery_page(), true},
      {origin + "/index.html?", false},  // a bare "?" is a query
      {origin + "/index.html#", false},  // a bare "#" is a fragment
      {origin + "/?", false},
      {origin + "/#top", false},
      {origin + "/index.html?retry=1", false},
      {origin + "/logo.png", false},
      {origin + "/index.htm", false},
      {origin + "/index.html/", false},
      {origin + "/ui/index.html", false},
      {asset_origin_with("user@" + host) + "/index.html", false},
      {asset_origin_with(":secret@" + host) + "/", false},
      {asset_origin_with("user:secret@" + host) + "/", false},
      {asset_origin_with(host, ":8080") + "/index.html", false},
      {asset_origin_with("other.localhost") + "/index.html", false},
      {"https://" + host + "/index.html", false},
      {service_page("/index.html"), false},
      {service_page("/"), false},
  };
  for (const RecoveryPageCase& c : cases) {
    EXPECT_EQ(is_recovery_page(fake::url(c.address)), c.is_recovery_page) << c.address;
  }
}

TEST(GuardNavigation, ServicePageShowsConnectingTitleAndStartsWatchdog) {
  FakeCore core;
  EXPECT_TRUE(core.navigate(service_page("/orders")));
  EXPECT_EQ(core.generation(), 1u);
  EXPECT_EQ(core.window->record().titles,
            std::vector<std::string>{std::string(config::kConnectingTitle)});
  EXPECT_EQ(core.app->record().threads_started, 1);
}

TEST(GuardNavigation, RecoveryPageIsAllowedQuietly) {
  FakeCore core;
  EXPECT_TRUE(core.navigate(recovery_page()));
  EXPECT_EQ(core.generation(), 1u);
  EXPECT_TRUE(core.window->record().titles.empty());
  EXPECT_EQ(core.app->record().threads_started, 0);
}

TEST(GuardNavigation, OtherHostIsCancelledAndHandedOff) {
  FakeCore core;
  EXPECT_FALSE(core.navigate("https://elsewhere.example/page"));
  EXPECT_EQ(core.generation(), 0u);
  EXPECT_TRUE(core.window->record().titles.empty());
  ASSERT_TRUE(core.app->wait_until([](const fake::AppRecord& r) { return r.open_dialogs == 1; }));
  EXPECT_EQ(core.app->record().dialogs.at(0).title, kConfirmationTitle);
}

TEST(GuardNavigation, ServiceLinkWithUserNameIsRefusedWithNotice) {
  FakeCore core;
  EXPECT_FALSE(core.navigate("https://someone@" + std::string(config::kServiceHost) + "/home"));
  EXPECT_EQ(core.generation(), 0u);
  ASSERT_TRUE(core.app->wait_until([](const fake::AppRecord& r) { return r.open_dialogs == 1; }));
  EXPECT_EQ(core.app->record().dialogs.at(0).message, kRefusalText);
}

TEST(GuardNavigation, OtherAssetPathIsCancelledAndHandedOff) {
  FakeCore core;
  EXPECT_FALSE(core.navigate(std::string(config::kAssetOrigin) + "/logo.png"));
  EXPECT_EQ(core.generation(), 0u);
  ASSERT_TRUE(core.app->wait_until([](const fake::AppRecord& r) { return r.open_dialogs == 1; }));
  EXPECT_EQ(core.app->record().dialogs.at(0).message, kRefusalText);
}

TEST(GuardNavigation, ExternalLinkWhileDialogOpenIsOnlyCancelled) {
  FakeCore core;
  core.state.dialog_gate->store(true);
  EXPECT_FALSE(core.navigate("https://elsewhere.example/"));
  EXPECT_FALSE(core.navigate("ftp://elsewhere.example/"));
  core.app->wait_for_threads();
  const fake::AppRecord record = core.app->record();
  EXPECT_EQ(record.threads_started, 0);
  EXPECT_TRUE(record.dialogs.empty());
  EXPECT_EQ(core.generation(), 0u);
}

TEST(GuardNavigation, WithoutMainWindowAllowsAndOnlyMovesCounter) {
  FakeCore core;
  core.app->remove_main_window();
  EXPECT_TRUE(core.navigate(service_page("/home")));
  EXPECT_EQ(core.generation(), 1u);
  EXPECT_TRUE(core.window->record().titles.empty());
  EXPECT_EQ(core.app->record().threads_started, 0);
}

TEST(GuardNavigation, WatchdogThatCannotStartStillAnswers) {
  FakeCore core;
  core.app->refuse_threads(true);
  EXPECT_TRUE(core.navigate(service_page("/home")));
  EXPECT_EQ(core.generation(), 1u);
  EXPECT_EQ(core.window->record().titles.size(), 1u);
  EXPECT_EQ(core.app->record().threads_refused, 1);
  EXPECT_FALSE(core.gate_held());
}

TEST(GuardNavigation, TwoQuickServiceLinksStartTwoWatchdogs) {
  FakeCore core;
  EXPECT_TRUE(core.navigate(service_page("/a")));
  EXPECT_TRUE(core.navigate(service_page("/b")));
  EXPECT_EQ(core.generation(), 2u);
  EXPECT_EQ(core.app->record().threads_started, 2);
  EXPECT_EQ(core.window->record().titles.size(), 2u);
}

// The engine refused the load before anything was sent; the guard only tells the user, and an
// address the client would load (the engine reports a refused redirect within the site so) is
// refused all the same.
TEST(GuardNavigation, WhatTheEngineRefusedIsOnlyTold) {
  const struct {
    std::string reported;
    std::string_view dialog_message;
  } cases[] = {
      {"https://elsewhere.example/", kConfirmationText},
      {service_page("/moved"), kRefusalText},
      {recovery_page(), kRefusalText},
      {"ftp://elsewhere.example/", kRefusalText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reported);
    FakeCore core;
    EXPECT_FALSE(core.navigate(c.reported, {.refused_by_engine = true}));
    ASSERT_TRUE(core.app->wait_until([](const fake::AppRecord& r) { return r.open_dialogs == 1; }));
    EXPECT_EQ(core.app->record().dialogs.at(0).message, c.dialog_message);
    EXPECT_TRUE(core.window->record().titles.empty()) << "no load is tracked";
    EXPECT_EQ(core.generation(), 0u);
  }
}

}  // namespace
}  // namespace veltrano
