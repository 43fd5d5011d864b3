/*
 * Hands links to the core on a fake application and checks what reaches the opener. Each test
 * waits until a dialog is open, answers it, waits for the threads to end and only then reads the
 * record. The dialog gate stays held from the hand-off until the last dialog of that link is
 * closed, which is why a second link or an About notice in between shows nothing.
 */
#include "main/hand_off_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_core.h"
#include "main/show_notice.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

using fake::AppRecord;
using fake::DialogAnswer;
using fake::FakeCore;

// Looks at dialogs open now, not at those ever shown, so it also holds for a later dialog once the
// earlier one is closed.
bool one_dialog_open(const AppRecord& record) { return record.open_dialogs == 1; }

struct ConfirmationCase {
  std::string address;
  DialogAnswer answer;
  std::vector<std::string> opened;
};

TEST(HandOffLink, OpensTheSerialisedLinkOnlyAfterOk) {
  const std::vector<ConfirmationCase> cases = {
      {"https://Elsewhere.Example:443/a b?q#", DialogAnswer::Ok, {}},  // fragment: refused
      {"HTTPS://Elsewhere.Example:443/a?q=1",
       DialogAnswer::Ok,
       {"https://elsewhere.example/a?q=1"}},
      {"mailto:someone@elsewhere.example", DialogAnswer::Ok, {"mailto:someone@elsewhere.example"}},
      {"tel:+4930123", DialogAnswer::Ok, {"tel:+4930123"}},
      {"https://elsewhere.example/", DialogAnswer::Cancel, {}},
      {"https://elsewhere.example/", DialogAnswer::FailedToAppear, {}},
  };
  for (const ConfirmationCase& c : cases) {
    SCOPED_TRACE(c.address);
    FakeCore core;
    hand_off_link(core.app, fake::url(c.address), core.state.dialog_gate);
    ASSERT_TRUE(core.app->wait_until(one_dialog_open));
    core.app->answer_dialog(c.answer);
    // The link is opened after the answer, so a record read before the threads end could miss it.
    core.app->wait_for_threads();
    const AppRecord record = core.app->record();
    EXPECT_EQ(record.opened, c.opened);
    EXPECT_EQ(record.dialogs.size(), 1u);  // success ends silently
    EXPECT_FALSE(core.gate_held());
  }
}

TEST(HandOffLink, TheConfirmationShowsTheAddressAndCannotBeAnsweredByAccident) {
  FakeCore core;
  hand_off_link(core.app, fake::url("HTTPS://Elsewhere.Example/help?x=1"), core.state.dialog_gate);
  ASSERT_TRUE(core.app->wait_until(one_dialog_open));
  core.app->answer_dialog(DialogAnswer::Ok);
  core.app->wait_for_threads();
  const AppRecord record = core.app->record();
  ASSERT_EQ(record.dialogs.size(), 1u);
  const MessageDialog& asked = record.dialogs[0];
  EXPECT_EQ(asked.title, kConfirmationTitle);
  EXPECT_EQ(asked.message, kConfirmationText) << "the fixed text stays as it is";
  EXPECT_EQ(asked.detail, "https://elsewhere.example/help?x=1");
  EXPECT_EQ(record.opened, std::vector<std::string>{asked.detail}) << "what it showed is opened";
  EXPECT_EQ(asked.buttons, DialogButtons::OkCancel);
  EXPECT_EQ(asked.default_button, DialogButton::Cancel) << "Return meant for the page cancels";
  EXPECT_EQ(asked.ok_delay, kConfirmationOkDelay);
  // The comparison above would hold for a delay of zero as well; this sets the least value the
  // constant may take.
  EXPECT_GE(kConfirmationOkDelay.count(), 300);
}

TEST(HandOffLink, OpenerFailureShowsNoticeWhileStillHoldingTheGate) {
  FakeCore core;
  core.app->fail_opener();
  hand_off_link(core.app, fake::url("https://elsewhere.example/"), core.state.dialog_gate);
  ASSERT_TRUE(core.app->wait_until(one_dialog_open));
  core.app->answer_dialog(DialogAnswer::Ok);
  // Two shown and one open means that the confirmation is closed and the failure notice is up.
  // one_dialog_open could still be true of the confirmation itself.
  ASSERT_TRUE(core.app->wait_until(
      [](const AppRecord& r) { return r.dialogs.size() == 2 && r.open_dialogs == 1; }));
  const MessageDialog failure = core.app->record().dialogs.at(1);
  EXPECT_EQ(failure.title, config::kProductTitle);
  EXPECT_EQ(failure.message, kOpenFailureText);
  EXPECT_EQ(failure.buttons, DialogButtons::Ok);

  // Until the failure notice is closed, About shows nothing.
  EXPECT_TRUE(core.gate_held());
  // The count of dialogs below stays at two because this notice finds the gate held and is
  // dropped, not queued.
  show_notice(core.app, config::kAboutText, core.state.dialog_gate);
  core.app->answer_dialog(DialogAnswer::Ok);
  core.app->wait_for_threads();
  const AppRecord record = core.app->record();
  EXPECT_EQ(record.dialogs.size(), 2u);
  // The opener's failure does not keep the attempt out of the record, and the single entry shows
  // that it was not repeated.
  EXPECT_EQ(record.opened, std::vector<std::string>{"https://elsewhere.example/"});
  EXPECT_FALSE(core.gate_held());
}

TEST(HandOffLink, LinkLostWhileConfirmationOpenStaysLost) {
  FakeCore core;
  hand_off_link(core.app, fake::url("https://elsewhere.example/first"), core.state.dialog_gate);
  ASSERT_TRUE(core.app->wait_until(one_dialog_open));
  // The gate is held by the first link, so this one gets no dialog, neither now nor after the
  // first is answered.
  hand_off_link(core.app, fake::url("https://elsewhere.example/second"), core.state.dialog_gate);
  core.app->answer_dialog(DialogAnswer::Ok);
  core.app->wait_for_threads();
  const AppRecord record = core.app->record();
  EXPECT_EQ(record.dialogs.size(), 1u);
  EXPECT_EQ(record.opened, std::vector<std::string>{"https://elsewhere.example/first"});
}

}  // namespace
}  // namespace veltrano
