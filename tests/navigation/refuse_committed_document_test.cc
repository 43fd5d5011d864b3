#include "navigation/refuse_committed_document.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "fake/fake_core.h"
#include "main/hand_off_link.h"
#include "main/handle_menu_command.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

using fake::recovery_page;
using fake::service_home;
using fake::service_page;
using std::chrono::seconds;

// One top-level document the engine committed: its address, the history entry before it (as the
// engine tells it), and when, in seconds from the case's start.
struct Commit {
  std::string address;
  std::optional<std::string> previous = std::nullopt;
  int at = 0;
};

// What the window was asked for: scripts first, then navigations, each in order.
std::vector<std::string> requests(const fake::WindowRecord& record) {
  std::vector<std::string> all;
  for (const std::string& script : record.scripts) all.push_back("script " + script);
  for (const std::string& address : record.navigations) all.push_back("navigate " + address);
  return all;
}

const std::string kBlank = "about:blank";
const std::string kSrcdoc = "about:srcdoc";
const std::string kBack = "script " + std::string(kBackScript);
const std::string kNotice(config::kProductTitle);
const std::string kConfirmation(kConfirmationTitle);

std::string replaced_by(const std::string& address) {
  return "script location.replace(\"" + address + "\")";
}

struct CommitCase {
  std::string name;
  std::vector<Commit> commits;
  std::vector<std::string> requests;
  std::optional<std::string> dialog;  // the one dialog's title, if any
};

TEST(RefuseCommittedDocument, RefusesWhatTheFilterWouldBlockAndBringsTheServicePageBack) {
  const std::string a = service_page("/a");
  const std::string b = service_page("/b");
  const std::string quote = service_page("/it's");
  const std::string recovery = recovery_page();
  const std::vector<CommitCase> cases = {
      {"service pages and the recovery page stay", {{recovery}, {a}, {recovery, a}}, {}, {}},
      {"location = 'about:blank': back to the page it replaced",
       {{a}, {kBlank, a}},
       {kBack},
       kNotice},
      {"about:srcdoc after a fragment of the page's own",
       {{a}, {kSrcdoc, a + "#part"}},
       {kBack},
       kNotice},
      {"location.replace(): the entry before is an older page, so the page is loaded in place",
       {{a}, {b, a}, {kSrcdoc, a}},
       {replaced_by(b)},
       kNotice},
      {"location.replace() on the first service page: never back to the recovery page",
       {{recovery}, {service_home(), recovery}, {kBlank, recovery}},
       {replaced_by(service_home())},
       kNotice},
      {"the engine does not tell the entry before", {{a}, {kBlank}}, {replaced_by(a)}, kNotice},
      {"no service page yet: the service's home",
       {{kBlank}},
       {replaced_by(service_home())},
       kNotice},
      {"a quote in the page's address stays inside the script's string",
       {{quote}, {kBlank}},
       {replaced_by(quote)},
       kNotice},
      {"the entry before is a service page, but not the newest one committed",
       {{a}, {b, a}, {kBlank, a}},
       {replaced_by(b)},
       kNotice},
      {"anything else the filter blocks", {{a}, {"data:text/html,x", a}}, {kBack}, kNotice},
      {"a page that sends itself away on every load ends on the recovery page",
       {{a}, {kBlank, a, 0}, {a, std::nullopt, 1}, {kBlank, a, 2}},
       {kBack, "navigate " + recovery},
       kNotice},
      {"the same again after the loop window is restored again",
       {{a}, {kBlank, a, 0}, {a, std::nullopt, 1}, {kBlank, a, 11}},
       {kBack, kBack},
       kNotice},
      {"a refusal after the user went on to another page is no loop",
       {{a}, {kBlank, a, 0}, {a, std::nullopt, 1}, {b, a, 2}, {kBlank, b, 3}},
       {kBack, kBack},
       kNotice},
      {"an address the guard would confirm gets the confirmation",
       {{a}, {"https://elsewhere.example/", a}},
       {kBack},
       kConfirmation},
  };
  for (const CommitCase& c : cases) {
    SCOPED_TRACE(c.name);
    fake::FakeCore core;
    CommittedDocuments documents;
    const auto start = std::chrono::steady_clock::now();
    for (const Commit& commit : c.commits) {
      core.window->set_previous_url(commit.previous);
      check_committed_document(core.app, *core.window, fake::url(commit.address), documents,
                               core.state.dialog_gate, start + seconds(commit.at));
    }
    EXPECT_EQ(requests(core.window->record()), c.requests);
    if (c.dialog) {
      // A refusal while the first one's dialog is open is dropped: one dialog in all.
      ASSERT_TRUE(core.app->wait_until([](const fake::AppRecord& r) { return r.open_dialogs; }));
      EXPECT_EQ(core.app->record().dialogs.size(), 1u);
      EXPECT_EQ(core.app->record().dialogs.at(0).title, *c.dialog);
      if (*c.dialog == kNotice) {
        EXPECT_EQ(core.app->record().dialogs.at(0).message, kRefusalText);
      }
    } else {
      EXPECT_EQ(core.app->record().threads_started, 0);
    }
    // The watchdogs and the title are left to the navigation that brings the page back.
    EXPECT_EQ(core.generation(), 0u);
  }
}

}  // namespace
}  // namespace veltrano
