/*
 * Checks how a starting process settles who has the profile, and how the main window comes to the
 * front. claim_instance runs against a lock that answers from a script, with a counter in place of
 * the pause, so no test sleeps. show_main_window runs on a FakeApp whose windows record the tokens
 * handed to them.
 */
#include "main/single_instance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_app.h"
#include "fake/fake_framework.h"

namespace veltrano {
namespace {

using fake::FakeInstanceLock;
using fake::FakeInstanceLockRecord;
using fake::FakeInstanceLockScript;

// The script for the lock and the outcome it must lead to. An empty holder_answers stands for a
// holder that does not answer.
struct ClaimCase {
  std::string name;
  std::vector<Result<InstanceClaim>> claims;
  std::vector<bool> holder_answers;
  int attempts;
  // nullopt: an error.
  std::optional<InstanceStart> expected;
  // Pauses fall between attempts, not after the last: three attempts that all find the lock held
  // make 2, and a result at the first attempt makes 0.
  int pauses;
};

// Makers for the lock's three outcomes, so that the table stays readable. The error means the lock
// itself could not be tried; unlike a held lock it is not retried, as its case expects 0 pauses
// with 5 attempts allowed.
Result<InstanceClaim> held() { return InstanceClaim::HeldElsewhere; }
Result<InstanceClaim> claimed() { return InstanceClaim::Claimed; }
Result<InstanceClaim> broken() { return Error{"no runtime folder"}; }

TEST(ClaimInstance, EndsAsTheLockAndItsHolderAnswer) {
  const std::vector<ClaimCase> cases = {
      {"a free profile runs at once", {claimed()}, {}, 5, InstanceStart::Run, 0},
      {"a holder that answers takes the request",
       {held()},
       {true},
       5,
       InstanceStart::HandedOver,
       0},
      // The holder is between taking the lock and serving, then answers.
      {"a holder still starting is asked again",
       {held(), held()},
       {false, true},
       5,
       InstanceStart::HandedOver,
       1},
      // A holder that just ended (or crashed) leaves the lock free for the next attempt.
      {"a holder that ended leaves the profile",
       {held(), claimed()},
       {false},
       5,
       InstanceStart::Run,
       1},
      {"a holder that never answers ends start-up",
       {held(), held(), held()},
       {},
       3,
       std::nullopt,
       2},
      {"a lock that cannot be tried ends start-up", {broken()}, {}, 5, std::nullopt, 0},
  };
  for (const ClaimCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeInstanceLockScript script{
        .claims = {c.claims.begin(), c.claims.end()},
        .holder_answers = {c.holder_answers.begin(), c.holder_answers.end()}};
    FakeInstanceLockRecord record;
    FakeInstanceLock lock(script, record);
    int pauses = 0;
    const Result<InstanceStart> start = claim_instance(lock, c.attempts, [&pauses] { ++pauses; });
    // Asserted first, so that the value below is read only when there is one.
    ASSERT_EQ(start.has_value(), c.expected.has_value());
    if (c.expected) {
      EXPECT_EQ(*start, *c.expected);
    }
    EXPECT_EQ(pauses, c.pauses);
  }
}

WindowSettings labelled(std::string label) {
  WindowSettings settings;
  settings.label = std::move(label);
  return settings;
}

// A token that does not pass is replaced whole by an empty one, not shortened or repaired, and the
// window still comes to the front. Length is limited too: 256 letters pass, 257 do not.
TEST(ShowMainWindow, BringsTheMainWindowToTheFrontWithAPlausibleToken) {
  struct TokenCase {
    std::string received;
    std::string handed_on;
  };
  const std::vector<TokenCase> cases = {
      {"", ""},
      {"sway-1234_TIME5678", "sway-1234_TIME5678"},
      {"with space", ""},
      {"line\nbreak", ""},
      {"\xE6\xB5\x8B", ""},  // not ASCII
      {std::string(256, 'a'), std::string(256, 'a')},
      {std::string(257, 'a'), ""},
  };
  auto app = std::make_shared<fake::FakeApp>();
  const auto window = app->create_window(labelled("main"), {});
  ASSERT_TRUE(window);
  std::vector<std::string> expected;
  for (const TokenCase& c : cases) {
    show_main_window(*app, c.received);
    expected.push_back(c.handed_on);
  }
  // One entry for each case, in order, so a call that failed to raise the window would show as
  // well.
  EXPECT_EQ(app->main_window()->record().brought_to_front, expected);
  app->shut_down();
}

TEST(ShowMainWindow, WithoutAMainWindowDoesNothing) {
  auto app = std::make_shared<fake::FakeApp>();
  const auto other = app->create_window(labelled("other"), {});
  ASSERT_TRUE(other);
  show_main_window(*app, "");
  // create_window hands back the general window type; the cast reaches the fake's record.
  EXPECT_TRUE(
      std::dynamic_pointer_cast<fake::FakeWindow>(*other)->record().brought_to_front.empty());
  app->shut_down();
}

}  // namespace
}  // namespace veltrano
