// The load counter's protocol: which events move it, and how the watchdogs read it.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fake/fake_core.h"
#include "main/connection_watchdog.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

using fake::FakeCore;
using fake::recovery_page;
using fake::service_home;
using fake::service_page;

const std::string kConnecting(config::kConnectingTitle);
const std::string kProduct(config::kProductTitle);

struct ProtocolCase {
  std::string name;
  std::function<void(FakeCore&)> event;
  std::uint64_t counter_change;
  std::vector<std::string> titles;
  int watchdogs_started;
  std::vector<std::string> navigations = {};
};

// A watchdog whose wait is over, run on the calling thread.
void run_watchdog(FakeCore& core, std::uint64_t token) {
  ConnectionWatchdog{.window = core.window,
                     .load_generation = core.state.load_generation,
                     .token = token,
                     .delay = std::chrono::milliseconds(0)}();
}

TEST(LoadGenerationProtocol, EachEventMovesTheCounterAsAgreed) {
  const std::vector<ProtocolCase> cases = {
      {"navigation to the recovery page",
       [](FakeCore& c) { c.navigate(recovery_page()); },
       1,
       {},
       0},
      {"navigation to a service page",
       [](FakeCore& c) { c.navigate(service_page("/a")); },
       1,
       {kConnecting},
       1},
      {"refused navigation to another host",
       [](FakeCore& c) { c.navigate("https://elsewhere.example/"); },
       0,
       {},
       0},
      {"refused unsupported navigation",
       [](FakeCore& c) { c.navigate("http://x.example/"); },
       0,
       {},
       0},
      {"Started of a service page",
       [](FakeCore& c) { c.page_load(service_page("/a"), PageLoadEvent::Started); },
       0,
       {},
       0},
      {"Finished of a service page",
       [](FakeCore& c) { c.page_load(service_page("/a"), PageLoadEvent::Finished); },
       1,
       {kProduct},
       0},
      {"Finished of the recovery page",
       [](FakeCore& c) { c.page_load(recovery_page(), PageLoadEvent::Finished); },
       0,
       {},
       0},
      {"Finished of another host",
       [](FakeCore& c) { c.page_load("https://elsewhere.example/", PageLoadEvent::Finished); },
       0,
       {},
       0},
      {"Failed of a service page",
       [](FakeCore& c) { c.page_load(service_page("/a"), PageLoadEvent::Failed); },
       1,
       {kProduct},
       0,
       {recovery_page()}},
      {"Failed of the recovery page",
       [](FakeCore& c) { c.page_load(recovery_page(), PageLoadEvent::Failed); },
       0,
       {},
       0},
      {"Failed of another host",
       [](FakeCore& c) { c.page_load("https://elsewhere.example/", PageLoadEvent::Failed); },
       0,
       {},
       0},
      {"new-window request for a service page",
       [](FakeCore& c) {
         c.open_new_window(service_page("/a"), {.initiator_url = service_home()});
       },
       0,
       {},
       0},
      {"menu command home", [](FakeCore& c) { c.menu("home"); }, 0, {}, 0, {service_home()}},
      {"watchdog whose token still matches",
       [](FakeCore& c) { run_watchdog(c, 41); },
       1,
       {kProduct},
       0,
       {recovery_page()}},
      {"watchdog of an earlier load", [](FakeCore& c) { run_watchdog(c, 40); }, 0, {}, 0},
  };
  for (const ProtocolCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCore core;
    core.app->hold_threads(true);  // the watchdogs are counted, not run
    // A held gate keeps hand-offs from starting workers, so every thread counted is a watchdog.
    core.state.dialog_gate->store(true);
    core.state.load_generation->store(41);
    c.event(core);
    EXPECT_EQ(core.generation(), 41 + c.counter_change);
    EXPECT_EQ(core.window->record().titles, c.titles);
    EXPECT_EQ(core.app->record().threads_started, c.watchdogs_started);
    EXPECT_EQ(core.window->record().navigations, c.navigations);
  }
}

}  // namespace
}  // namespace veltrano

namespace veltrano {
namespace {

using fake::FakeCore;
using fake::recovery_page;
using fake::service_page;

bool fell_back(const fake::WindowRecord& record) {
  return !record.navigations.empty() && record.navigations.back() == recovery_page();
}

TEST(ConnectionWatchdog, StalledLoadFallsBackToRecoveryPage) {
  FakeCore core;
  ASSERT_TRUE(core.navigate(service_page("/home")));
  ASSERT_TRUE(core.window->wait_until(fell_back));
  core.app->wait_for_threads();
  const fake::WindowRecord record = core.window->record();
  // The title is restored before the recovery page is requested.
  EXPECT_EQ(record.titles, (std::vector<std::string>{kConnecting, kProduct}));
  EXPECT_EQ(record.navigations, std::vector<std::string>{recovery_page()});
  EXPECT_EQ(core.generation(), 2u);

  // The fallback's own navigation passes quietly: no title, no further watchdog.
  EXPECT_TRUE(core.navigate(recovery_page()));
  EXPECT_EQ(core.generation(), 3u);
  EXPECT_EQ(core.app->record().threads_started, 1);
  EXPECT_EQ(core.window->record().titles.size(), 2u);
}

TEST(ConnectionWatchdog, FinishedLoadSilencesIt) {
  FakeCore core;
  ASSERT_TRUE(core.navigate(service_page("/home")));
  core.page_load(service_page("/home"), PageLoadEvent::Finished);
  core.app->wait_for_threads();
  const fake::WindowRecord record = core.window->record();
  EXPECT_EQ(record.titles, (std::vector<std::string>{kConnecting, kProduct}));
  EXPECT_TRUE(record.navigations.empty());
  EXPECT_EQ(core.generation(), 2u);
}

// A failed load and then a failed reconnect from the recovery page: the page comes at once
// after each attempt, and the watchdogs of both attempts stay silent.
TEST(ConnectionWatchdog, FailedLoadGivesTheRecoveryPageOncePerAttempt) {
  FakeCore core;
  core.app->hold_threads(true);
  for (int attempt = 0; attempt < 2; ++attempt) {
    ASSERT_TRUE(core.navigate(service_home()));
    core.page_load(service_home(), PageLoadEvent::Failed);
    ASSERT_TRUE(core.navigate(recovery_page()));  // the fallback's navigation
    core.page_load(recovery_page(), PageLoadEvent::Finished);
  }
  core.app->run_held_threads();
  core.app->wait_for_threads();
  const fake::WindowRecord record = core.window->record();
  EXPECT_EQ(record.titles,
            (std::vector<std::string>{kConnecting, kProduct, kConnecting, kProduct}));
  EXPECT_EQ(record.navigations, (std::vector<std::string>{recovery_page(), recovery_page()}));
}

TEST(ConnectionWatchdog, FinishedOfAnEarlierLoadSilencesEveryWaitingWatchdog) {
  FakeCore core;
  core.app->hold_threads(true);
  ASSERT_TRUE(core.navigate(service_page("/first")));
  ASSERT_TRUE(core.navigate(service_page("/second")));
  core.page_load(service_page("/first"), PageLoadEvent::Finished);
  core.app->run_held_threads();
  core.app->wait_for_threads();
  EXPECT_TRUE(core.window->record().navigations.empty());
  EXPECT_EQ(core.generation(), 3u);
}

TEST(ConnectionWatchdog, OnlyTheNewestOfSeveralCanFire) {
  FakeCore core;
  core.app->hold_threads(true);
  for (const char* path : {"/a", "/b", "/c", "/d"}) ASSERT_TRUE(core.navigate(service_page(path)));
  core.app->run_held_threads();
  core.app->wait_for_threads();
  EXPECT_EQ(core.window->record().navigations, std::vector<std::string>{recovery_page()});
  EXPECT_EQ(core.generation(), 5u);
}

TEST(ConnectionWatchdog, RefusedNavigationLeavesPendingWatchdogArmed) {
  FakeCore core;
  core.app->hold_threads(true);
  ASSERT_TRUE(core.navigate(service_page("/slow")));
  core.state.dialog_gate->store(true);  // keep the hand-off from starting a worker
  EXPECT_FALSE(core.navigate("https://elsewhere.example/"));
  core.app->run_held_threads();
  core.app->wait_for_threads();
  EXPECT_EQ(core.window->record().navigations, std::vector<std::string>{recovery_page()});
}

TEST(ConnectionWatchdog, FailedRequestsAreIgnored) {
  FakeCore core;
  core.window->fail_requests(true);
  ASSERT_TRUE(core.navigate(service_page("/home")));
  core.app->wait_for_threads();
  EXPECT_EQ(core.generation(), 2u);  // it fired, and its requests went nowhere
}

// Runs `watchdog` (its wait already over) and `other` at about the same moment: both threads
// meet at a barrier, and `other` is held back by `skew` spins to sweep the window between them.
void race(const ConnectionWatchdog& watchdog, const std::function<void()>& other, int skew) {
  std::atomic<int> arrived{0};
  const auto meet = [&arrived] {
    arrived.fetch_add(1);
    while (arrived.load() < 2) {
    }
  };
  std::thread watchdog_thread([&] {
    meet();
    watchdog();
  });
  meet();
  for (std::atomic<int> spin{0}; spin.load() < skew; spin.fetch_add(1)) {
  }
  other();
  watchdog_thread.join();
}

// A Finished arriving while the watchdog compares and swaps: either it comes first and the
// watchdog does nothing, or it comes after the watchdog's claim, never both and never neither.
TEST(ConnectionWatchdogRace, FinishedEitherSilencesOrFollowsFallback) {
  constexpr int kRounds = 500;
  int fired_count = 0;
  for (int round = 0; round < kRounds; ++round) {
    FakeCore core;
    const std::uint64_t token = 7;
    core.state.load_generation->store(token);
    std::uint64_t seen_by_finish = 0;
    race(
        {.window = core.window,
         .load_generation = core.state.load_generation,
         .token = token,
         .delay = std::chrono::milliseconds(0)},
        [&] { seen_by_finish = core.state.load_generation->fetch_add(1); }, round % 40);
    const bool fired = fell_back(core.window->record());
    fired_count += fired ? 1 : 0;
    EXPECT_EQ(fired, seen_by_finish == token + 1) << "round " << round;
    EXPECT_EQ(core.generation(), fired ? token + 2 : token + 1) << "round " << round;
  }
  RecordProperty("fired", fired_count);
}

// A newer navigation racing an older watchdog: once the navigation has moved the counter the
// older token cannot match; if the watchdog fired, its claim came first.
TEST(ConnectionWatchdogRace, OlderWatchdogCannotFireAfterNewerNavigationStarted) {
  constexpr int kRounds = 500;
  for (int round = 0; round < kRounds; ++round) {
    FakeCore core;
    core.app->hold_threads(true);  // the newer navigation's own watchdog never runs
    ASSERT_TRUE(core.navigate(service_page("/first")));
    race(
        {.window = core.window,
         .load_generation = core.state.load_generation,
         .token = 1,
         .delay = std::chrono::milliseconds(0)},
        [&] { core.navigate(service_page("/second")); }, round % 40);
    const bool fired = fell_back(core.window->record());
    EXPECT_EQ(core.generation(), fired ? 3u : 2u) << "round " << round;
  }
}

}  // namespace
}  // namespace veltrano
