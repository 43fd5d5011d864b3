#include "navigation/page_request.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake/fake_core.h"
#include "main/hand_off_link.h"

namespace veltrano {
namespace {

using fake::AppRecord;
using fake::DialogAnswer;
using fake::FakeCore;
using fake::service_page;

constexpr RequestSource kOwn = RequestSource::OwnDocument;
constexpr RequestSource kForeign = RequestSource::ForeignDocument;
constexpr RequestSource kUnknown = RequestSource::Unknown;
constexpr UserGesture kYes = UserGesture::Yes;
constexpr UserGesture kNo = UserGesture::No;
constexpr UserGesture kNotKnown = UserGesture::Unknown;

TEST(RequestSource, TheServiceAndTheRecoveryPageAreTheClientsOwnOrigins) {
  const struct {
    std::string initiator;
    RequestSource source;
  } cases[] = {
      {service_page("/home?x=1"), kOwn},
      {"https://veltrano.example:443/", kOwn},
      {fake::recovery_page(), kOwn},
      {"https://veltrano.example:8443/", kForeign},
      {"http://veltrano.example/", kForeign},
      {"https://sub.veltrano.example/", kForeign},
      {"https://veltrano.example.other.example/", kForeign},
      {"https://elsewhere.example/frame", kForeign},
      {"null", kUnknown},  // an opaque origin's Referer does not parse as an address
      {"", kUnknown},
  };
  for (const auto& c : cases) EXPECT_EQ(request_source(c.initiator), c.source) << c.initiator;
}

TEST(PageMayAsk, AnotherSitesDocumentOrADeclinedOneNeedsTheUsersGesture) {
  const struct {
    RequestSource source;
    UserGesture gesture;
    bool declined;
    bool asks;
  } cases[] = {
      {kOwn, kNo, false, true},           {kOwn, kNotKnown, false, true},
      {kUnknown, kNo, false, true},       {kOwn, kNo, true, false},
      {kUnknown, kNotKnown, true, false}, {kOwn, kYes, true, true},
      {kForeign, kNo, false, false},      {kForeign, kNotKnown, false, false},
      {kForeign, kYes, false, true},      {kForeign, kYes, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(page_may_ask(c.source, c.gesture, c.declined), c.asks)
        << static_cast<int>(c.source) << " " << static_cast<int>(c.gesture) << " " << c.declined;
  }
}

TEST(OpensEmptyWindow, OnlyWithoutAnAddressOfItsOwn) {
  EXPECT_TRUE(opens_empty_window(""));
  EXPECT_TRUE(opens_empty_window("about:blank"));
  EXPECT_FALSE(opens_empty_window("about:blank#x"));
  EXPECT_FALSE(opens_empty_window("about:srcdoc"));
  EXPECT_FALSE(opens_empty_window(service_page("/")));
}

TEST(DecideNewWindow, OnlyTheServicesOwnDocumentMovesTheMainWindow) {
  using enum NewWindowAction;
  const std::string page = service_page("/orders/7");
  const std::string other = "https://elsewhere.example/";
  const struct {
    std::string target;
    RequestSource source;
    UserGesture gesture;
    NewWindowAction action;
  } cases[] = {
      {page, kOwn, kNo, NavigateFromThePage},
      {page, kOwn, kYes, NavigateFromThePage},
      {page, kUnknown, kYes, NavigateFromThePage},
      {page, kUnknown, kNo, Drop},
      {page, kUnknown, kNotKnown, Drop},
      {page, kForeign, kNo, Drop},
      {page, kForeign, kYes, Drop},
      {other, kOwn, kNo, HandOff},
      {other, kForeign, kNo, HandOff},  // and then not asked: see PageMayAsk
      {"javascript:alert(1)", kUnknown, kNo, HandOff},
      // An empty window, which the page addresses later ("" here).
      {"", kOwn, kNo, StandIn},
      {"", kUnknown, kYes, StandIn},
      {"", kUnknown, kNo, Drop},
      {"", kForeign, kYes, Drop},
  };
  for (const auto& c : cases) {
    const std::optional<Url> target =
        c.target.empty() ? std::nullopt : std::optional(fake::url(c.target));
    EXPECT_EQ(decide_new_window(target, c.source, c.gesture), c.action)
        << c.target << " " << static_cast<int>(c.source) << " " << static_cast<int>(c.gesture);
  }
}

bool one_dialog_open(const AppRecord& record) { return record.open_dialogs == 1; }

// A page that brings the confirmation back after every Cancel gets it once; the user's own
// gesture, or a new document, may ask again.
TEST(DeclinedRequests, ACancelSilencesTheDocumentUntilTheUsersGestureOrTheNextDocument) {
  FakeCore core;
  const std::string away = "https://elsewhere.example/away";
  const auto dialogs = [&core] { return core.app->record().dialogs.size(); };
  const auto decline_one = [&core] {
    ASSERT_TRUE(core.app->wait_until(one_dialog_open));
    core.app->answer_dialog(DialogAnswer::Cancel);
    core.app->wait_for_threads();
  };
  core.page_load(service_page("/home"), PageLoadEvent::Started);
  EXPECT_FALSE(core.navigate(away, {.gesture = UserGesture::No}));
  decline_one();
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(core.navigate(away, {.gesture = UserGesture::No}));
    core.open_new_window(away, {.initiator_url = service_page("/home")});
  }
  core.app->wait_for_threads();
  EXPECT_EQ(dialogs(), 1u) << "no confirmation comes back on its own";

  core.navigate(away, {.gesture = UserGesture::Yes});
  decline_one();
  EXPECT_EQ(dialogs(), 2u) << "the user's click asks again";

  core.page_load(service_page("/next"), PageLoadEvent::Started);
  core.navigate(away, {.gesture = UserGesture::No});
  decline_one();
  EXPECT_EQ(dialogs(), 3u) << "a new document may ask once";

  // The refusal notice, once closed, counts as declined too.
  core.page_load(service_page("/third"), PageLoadEvent::Started);
  core.navigate("ftp://elsewhere.example/");
  ASSERT_TRUE(core.app->wait_until(one_dialog_open));
  core.app->answer_dialog(DialogAnswer::Ok);
  core.app->wait_for_threads();
  core.navigate(away);
  core.app->wait_for_threads();
  EXPECT_EQ(dialogs(), 4u);
  EXPECT_TRUE(core.app->record().opened.empty());
}

TEST(DeclinedRequests, AnOkDoesNotSilenceAndTheUsersOwnCommandIsNeverSilenced) {
  FakeCore core;
  core.navigate("https://elsewhere.example/a");
  ASSERT_TRUE(core.app->wait_until(one_dialog_open));
  core.app->answer_dialog(DialogAnswer::Ok);
  core.app->wait_for_threads();
  core.navigate("https://elsewhere.example/b");
  ASSERT_TRUE(core.app->wait_until(one_dialog_open));
  core.app->answer_dialog(DialogAnswer::Cancel);
  core.app->wait_for_threads();
  hand_off_link(core.app, fake::url("https://elsewhere.example/c"), core.state.dialog_gate);
  ASSERT_TRUE(core.app->wait_until(one_dialog_open));
  core.app->answer_dialog(DialogAnswer::Ok);
  core.app->wait_for_threads();
  EXPECT_EQ(core.app->record().opened, (std::vector<std::string>{"https://elsewhere.example/a",
                                                                 "https://elsewhere.example/c"}));
}

TEST(DeclinedRequests, AnotherSitesFrameGetsNoDialogWithoutTheUsersGesture) {
  FakeCore core;
  const NavigationRequest from_frame{.initiator_url = "https://ads.example/frame",
                                     .gesture = UserGesture::No};
  EXPECT_FALSE(core.navigate("https://elsewhere.example/", from_frame));
  core.open_new_window("https://elsewhere.example/", from_frame);
  core.open_new_window("mailto:a@elsewhere.example", from_frame);
  core.app->wait_for_threads();
  EXPECT_TRUE(core.app->record().dialogs.empty());
  EXPECT_EQ(core.app->record().threads_started, 0);
}

}  // namespace
}  // namespace veltrano
