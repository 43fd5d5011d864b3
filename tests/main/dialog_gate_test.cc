// The one-dialog-at-a-time rule shared by notices and link confirmations.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fake/fake_core.h"
#include "main/hand_off_link.h"
#include "main/show_notice.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

using fake::AppRecord;
using fake::DialogAnswer;
using fake::FakeCore;

const std::string kProduct(config::kProductTitle);

// Holds from the moment a dialog is shown until it takes its answer, so waiting for it brings a
// test to the point where the worker is blocked.
bool one_dialog_open(const AppRecord& record) { return record.open_dialogs == 1; }

// One request made with the gate free or already taken. An empty dialog means the request must
// vanish without starting a worker.
struct GateCase {
  std::string name;
  bool gate_held_before;
  std::function<void(FakeCore&)> request;
  std::optional<MessageDialog> dialog;  // the one dialog expected, or none
};

void notice(FakeCore& core, std::string_view text) {
  show_notice(core.app, text, core.state.dialog_gate);
}
// The address has to parse, or the helper throws before the core sees it. "tel:" and "ftp:" links
// get past that and are left for the core to refuse.
void hand_off(FakeCore& core, std::string_view address) {
  hand_off_link(core.app, fake::url(address), core.state.dialog_gate);
}

TEST(DialogGate, RequestsTakeTheGateOrAreDropped) {
  const MessageDialog about{kProduct, std::string(config::kAboutText), DialogButtons::Ok};
  const MessageDialog refusal{kProduct, std::string(kRefusalText), DialogButtons::Ok};
  const MessageDialog confirmation{std::string(kConfirmationTitle), std::string(kConfirmationText),
                                   DialogButtons::OkCancel};
  const std::vector<GateCase> cases = {
      {"notice, gate free", false, [](FakeCore& c) { notice(c, config::kAboutText); }, about},
      {"notice, gate held", true, [](FakeCore& c) { notice(c, config::kAboutText); }, {}},
      {"other host", false, [](FakeCore& c) { hand_off(c, "https://elsewhere.example/a"); },
       confirmation},
      {"mail address", false, [](FakeCore& c) { hand_off(c, "mailto:someone@elsewhere.example"); },
       confirmation},
      {"service page", false, [](FakeCore& c) { hand_off(c, fake::service_page("/home")); },
       confirmation},
      {"other host with fragment", false,
       [](FakeCore& c) { hand_off(c, "https://elsewhere.example/a#part"); }, refusal},
      {"other host with empty fragment", false,
       [](FakeCore& c) { hand_off(c, "https://elsewhere.example/a#"); }, refusal},
      {"unsupported link", false, [](FakeCore& c) { hand_off(c, "ftp://elsewhere.example/"); },
       refusal},
      {"telephone without number", false, [](FakeCore& c) { hand_off(c, "tel:"); }, refusal},
      {"other host, gate held",
       true,
       [](FakeCore& c) { hand_off(c, "https://elsewhere.example/a"); },
       {}},
      {"unsupported link, gate held",
       true,
       [](FakeCore& c) { hand_off(c, "ftp://elsewhere.example/"); },
       {}},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCore core;
    // Stands for a dialog opened elsewhere; nothing in this test releases it.
    core.state.dialog_gate->store(c.gate_held_before);
    c.request(core);
    if (!c.dialog) {
      core.app->wait_for_threads();
      EXPECT_TRUE(core.app->record().dialogs.empty());
      // Zero started threads shows that the request was dropped before any worker was asked for.
      EXPECT_EQ(core.app->record().threads_started, 0);
      EXPECT_TRUE(core.gate_held());  // still its owner's, whoever that is
      continue;
    }
    // The dialog opens on a worker thread, so its record may not exist yet when the request
    // returns.
    ASSERT_TRUE(core.app->wait_until(one_dialog_open));
    const MessageDialog shown = core.app->record().dialogs.at(0);
    EXPECT_EQ(shown.title, c.dialog->title);
    EXPECT_EQ(shown.message, c.dialog->message);
    EXPECT_EQ(shown.buttons, c.dialog->buttons);
    EXPECT_TRUE(core.gate_held());
    // Cancel suits both kinds of dialog: a notice just closes, and a confirmation must not open
    // its link, as the last check expects.
    core.app->answer_dialog(DialogAnswer::Cancel);
    // The worker may still be running after it takes the answer; joining it makes the gate's final
    // state visible.
    core.app->wait_for_threads();
    EXPECT_FALSE(core.gate_held());
    EXPECT_TRUE(core.app->record().opened.empty());
  }
}

// Goes through each answer, including a dialog that failed to appear, and then shows a second
// notice to prove that the gate is usable again.
TEST(DialogGate, EveryWayOfClosingANoticeFreesTheGate) {
  for (const DialogAnswer answer :
       {DialogAnswer::Ok, DialogAnswer::Cancel, DialogAnswer::FailedToAppear}) {
    FakeCore core;
    notice(core, config::kAboutText);
    ASSERT_TRUE(core.app->wait_until(one_dialog_open));
    core.app->answer_dialog(answer);
    core.app->wait_for_threads();
    EXPECT_FALSE(core.gate_held());
    notice(core, config::kAboutText);  // works again
    ASSERT_TRUE(core.app->wait_until(one_dialog_open));
    core.app->answer_dialog(DialogAnswer::Ok);
    core.app->wait_for_threads();
    // One dialog from before the gate was freed and one from after.
    EXPECT_EQ(core.app->record().dialogs.size(), 2u);
  }
}

// With threads refused, no worker exists to release the gate, so it must be free as soon as the
// request returns. That is why nothing is joined here.
TEST(DialogGate, WorkerThatCannotStartGivesTheGateBack) {
  FakeCore core;
  core.app->refuse_threads(true);
  notice(core, config::kAboutText);
  EXPECT_FALSE(core.gate_held());
  hand_off(core, "https://elsewhere.example/");
  EXPECT_FALSE(core.gate_held());
  const AppRecord record = core.app->record();
  // Two refusals, one for each request: the second could reach the thread start only because the
  // first had given the gate back.
  EXPECT_EQ(record.threads_refused, 2);
  EXPECT_TRUE(record.dialogs.empty());
}

// Requests from the event-loop thread in a burst, as a double click or a page firing links
// would make them: exactly one dialog, and the rest are lost rather than queued.
TEST(DialogGateRace, BurstFromEventLoopYieldsExactlyOneDialog) {
  FakeCore core;
  // Makes 60 requests, three in each round. The first takes the gate, and as no answer is queued
  // until the loop ends, its dialog cannot close in between; the other 59 must be dropped.
  for (int i = 0; i < 20; ++i) {
    hand_off(core, "https://elsewhere.example/" + std::to_string(i));
    notice(core, config::kAboutText);
    hand_off(core, "ftp://elsewhere.example/");
  }
  ASSERT_TRUE(core.app->wait_until(one_dialog_open));
  core.app->answer_dialog(DialogAnswer::Ok);
  core.app->wait_for_threads();
  const AppRecord record = core.app->record();
  EXPECT_EQ(record.dialogs.size(), 1u);
  // Ok confirms the only dialog, which belongs to round 0, so that round's address is the one
  // opened.
  EXPECT_EQ(record.opened, std::vector<std::string>{"https://elsewhere.example/0"});
  EXPECT_FALSE(core.gate_held());
}

// The event-loop thread goes on handling events while a dialog waits for the user on its worker.
TEST(DialogGate, EventLoopNeverWaitsForDialogs) {
  FakeCore core;
  core.menu("about");
  ASSERT_TRUE(core.app->wait_until(one_dialog_open));
  // The notice is still open: these all return at once, on this thread.
  core.menu("about");
  core.menu("browser");
  // The outside address is refused in the window, and its confirmation is lost because the notice
  // holds the gate. The service page on the next line is still allowed: a held gate does not stop
  // ordinary navigation.
  EXPECT_FALSE(core.navigate("https://elsewhere.example/"));
  EXPECT_TRUE(core.navigate(fake::service_page("/home")));
  // The first notice is still waiting, so none of the calls above depended on its answer.
  EXPECT_EQ(core.app->record().open_dialogs, 1);
  core.app->answer_dialog(DialogAnswer::Ok);
  core.app->wait_for_threads();
  const AppRecord record = core.app->record();
  EXPECT_EQ(record.dialogs.size(), 1u);
  // Had the dialog been shown from this thread, which created the application, the counter would
  // not be zero.
  EXPECT_EQ(record.blocking_calls_on_loop_thread, 0);
}

}  // namespace
}  // namespace veltrano
