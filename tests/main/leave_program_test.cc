/*
 * Drives a fake shell through sequences of quit commands, window closes, page replies and expired
 * deadlines, and checks whether the program asks to exit. A table gives each sequence as steps;
 * run() turns a step into calls on the fake app or window, and the test then compares the recorded
 * close requests and exit codes. The table test holds threads back, so a deadline runs out just
 * where a Deadline step says so. The last test lets the deadline thread run by itself.
 */
#include "main/leave_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_core.h"
#include "fake/fake_shell.h"

namespace veltrano {
namespace {

using fake::FakeShell;

// What happens, in order, from the user's side and the page's.
enum class Step {
  Quit,         // 页面 > 退出
  CloseButton,  // the window's close button, the session's end
  Prompt,       // the engine shows the page's leave prompt
  Stay,         // the user stays, and the engine tells
  PageCloses,   // the page agrees to close, or calls window.close()
  NewPage,      // a new document replaces the page
  Deadline,     // every leave deadline started so far runs out
};

struct LeaveCase {
  std::string name;
  std::vector<Step> steps;
  int close_asks;  // how often the page was asked
  bool exits;      // the program ends, with 0
};

void run(FakeShell& shell, Step step) {
  switch (step) {
    case Step::Quit:
      shell.app->choose_menu("quit");
      break;
    case Step::CloseButton:
      shell.window->request_close();
      break;
    case Step::Prompt:
      shell.window->show_leave_prompt();
      break;
    case Step::Stay:
      shell.window->refuse_leaving();
      break;
    case Step::PageCloses:
      shell.window->report_page_closed();
      break;
    case Step::NewPage:
      shell.window->report_page_load(fake::service_page("/next"), PageLoadEvent::Started);
      break;
    case Step::Deadline:
      // Releases the held deadlines, then waits for them, so an exit they request is recorded
      // before the next step or the final checks.
      shell.app->run_held_threads();
      shell.app->wait_for_threads();
      break;
  }
}

TEST(LeaveProgram, EndsOnlyWhenThePageAgreesOrDoesNotAnswer) {
  using enum Step;
  // PageCloses ends the program only while a leave is pending. In {Quit, Prompt, Stay,
  // CloseButton, Deadline} the page is asked twice, so close_asks is 2. Both deadlines run at the
  // last step: the first was called off by the prompt, the second was not and ends the program.
  const std::vector<LeaveCase> cases = {
      {"quit, nothing to ask", {Quit, PageCloses}, 1, true},
      {"close button, nothing to ask", {CloseButton, PageCloses}, 1, true},
      {"quit, a hung page", {Quit, Deadline}, 1, true},
      {"close button, a hung page", {CloseButton, Deadline}, 1, true},
      {"the user reads the prompt past the deadline, then leaves",
       {CloseButton, Prompt, Deadline, PageCloses},
       1,
       true},
      {"the user stays", {Quit, Prompt, Stay, Deadline}, 1, false},
      {"a page's own window.close() after the user stayed",
       {Quit, Prompt, Stay, PageCloses},
       1,
       false},
      {"a page's own window.close()", {PageCloses}, 0, false},
      {"a navigation's prompt, then window.close()", {Prompt, PageCloses}, 0, false},
      {"a second close while the prompt is open starts no deadline",
       {CloseButton, Prompt, CloseButton, Deadline},
       2,
       false},
      {"after staying, a later close has its deadline again",
       {Quit, Prompt, Stay, CloseButton, Deadline},
       2,
       true},
      {"after a new page, a later close has its deadline again",
       {Quit, Prompt, NewPage, Quit, Deadline},
       2,
       true},
  };
  for (const LeaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeShell shell;
    ASSERT_TRUE(shell.status);
    // Must precede the steps, because a close request starts its deadline at once.
    shell.app->hold_threads(true);
    for (const Step step : c.steps) run(shell, step);
    shell.app->wait_for_threads();
    EXPECT_EQ(shell.window->record().close_asks, c.close_asks);
    const std::vector<int> exits = shell.app->record().exit_requests;
    if (c.exits) {
      // Guards front(), which is undefined on an empty vector. Just the first request is compared,
      // so further ones are tolerated.
      ASSERT_FALSE(exits.empty());
      EXPECT_EQ(exits.front(), 0);
    } else {
      EXPECT_TRUE(exits.empty());
    }
  }
}

TEST(LeaveProgram, EndsAtOnceWhenThePageCannotBeAskedOrNoDeadlineCanRun) {
  for (const bool no_page : {true, false}) {
    SCOPED_TRACE(no_page ? "the window takes no request" : "no thread starts");
    FakeShell shell;
    ASSERT_TRUE(shell.status);
    if (no_page) {
      shell.window->fail_requests(true);
    } else {
      shell.app->refuse_threads(true);
    }
    shell.window->request_close();
    // Nothing is waited for and no page reply is played, so the exit must be requested within
    // request_close() itself, and once.
    EXPECT_EQ(shell.app->record().exit_requests, std::vector<int>{0});
  }
}

TEST(LeaveProgram, TheDeadlineEndsAHungPageOnItsOwn) {
  FakeShell shell;
  ASSERT_TRUE(shell.status);
  shell.app->choose_menu("quit");
  // No page reply is played, so only the expired deadline can produce this exit.
  EXPECT_TRUE(shell.app->wait_until(
      [](const fake::AppRecord& record) { return record.exit_requests == std::vector<int>{0}; }));
}

}  // namespace
}  // namespace veltrano
