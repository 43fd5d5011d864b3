/*
 * Chooses menu commands on a shell wired by setup_shell and reads what the fake window and
 * application recorded. Most commands depend on the current page, which the tests set by hand
 * because the fake window does not follow its navigations. Each case gets a fresh shell, so counts
 * start anew and no dialog or held gate carries over. Commands that show a dialog need it awaited
 * before it is answered.
 */
#include "main/handle_menu_command.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake/fake_core.h"
#include "fake/fake_shell.h"
#include "main/hand_off_link.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

using fake::AppRecord;
using fake::DialogAnswer;
using fake::FakeShell;
using fake::service_home;
using fake::service_page;

bool one_dialog_open(const AppRecord& record) { return record.open_dialogs == 1; }

// One command on one page and everything it may cause; an empty list, a zero or a missing link
// means that this must not happen.
struct MenuCase {
  std::string name;
  std::optional<std::string> current_url;
  std::string command;
  std::vector<std::string> navigations;
  std::vector<std::string> scripts;
  int reloads;
  std::optional<std::string> confirmed_link;  // handed off and opened after OK
};

TEST(HandleMenuCommand, ActsOnTheMainWindowByItsCurrentPage) {
  const std::string page = service_page("/orders?page=2");
  const std::string recovery = fake::recovery_page();
  const std::string back(kBackScript);
  // Back runs its script only on a service page. Refresh reloads a service page, but on the
  // recovery page or without a URL it loads the service's home instead, and the browser command
  // falls back to home in the same way. Commands match exactly, so "Home" does nothing.
  const std::vector<MenuCase> cases = {
      {"home on a service page", page, "home", {service_home()}, {}, 0, {}},
      {"home without current URL", std::nullopt, "home", {service_home()}, {}, 0, {}},
      {"back on a service page", page, "back", {}, {back}, 0, {}},
      {"back on the recovery page", recovery, "back", {}, {}, 0, {}},
      {"back on another host", "https://elsewhere.example/", "back", {}, {}, 0, {}},
      {"back without current URL", std::nullopt, "back", {}, {}, 0, {}},
      {"back with unparsable URL", "not a url", "back", {}, {}, 0, {}},
      {"refresh on a service page", page, "refresh", {}, {}, 1, {}},
      {"refresh on the recovery page", recovery, "refresh", {service_home()}, {}, 0, {}},
      {"refresh without current URL", std::nullopt, "refresh", {service_home()}, {}, 0, {}},
      {"browser on a service page", page, "browser", {}, {}, 0, page},
      {"browser on the recovery page", recovery, "browser", {}, {}, 0, service_home()},
      {"browser without current URL", std::nullopt, "browser", {}, {}, 0, service_home()},
      {"unknown command", page, "Home", {}, {}, 0, {}},
      {"empty command", page, "", {}, {}, 0, {}},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeShell shell;
    ASSERT_TRUE(shell.status);
    // Wiring the shell may itself navigate, so the case compares only what comes after this count.
    // With one navigation from the setup, "home" makes two and the slice below holds just the
    // second.
    const std::size_t initial_navigations = shell.window->record().navigations.size();
    shell.window->set_current_url(c.current_url);
    shell.app->choose_menu(c.command);
    // Only a handed-off link opens a dialog here. For the other commands, the dialog count after
    // the threads have ended shows that none appeared.
    if (c.confirmed_link) {
      ASSERT_TRUE(shell.app->wait_until(one_dialog_open));
      EXPECT_EQ(shell.app->record().dialogs.at(0).title, kConfirmationTitle);
      shell.app->answer_dialog(DialogAnswer::Ok);
    }
    shell.app->wait_for_threads();
    const fake::WindowRecord record = shell.window->record();
    const std::vector<std::string> navigations(record.navigations.begin() + initial_navigations,
                                               record.navigations.end());
    EXPECT_EQ(navigations, c.navigations);
    EXPECT_EQ(record.scripts, c.scripts);
    EXPECT_EQ(record.reloads, c.reloads);
    const AppRecord app = shell.app->record();
    EXPECT_EQ(app.opened, c.confirmed_link ? std::vector<std::string>{*c.confirmed_link}
                                           : std::vector<std::string>{});
    EXPECT_EQ(app.dialogs.size(), c.confirmed_link ? 1u : 0u);
    EXPECT_TRUE(app.exit_requests.empty());
  }
}

// The link is refused rather than opened without its fragment. The notice is left unanswered; the
// shell's destructor shuts the application down.
TEST(HandleMenuCommand, BrowserOnPageWithFragmentRefuses) {
  FakeShell shell;
  shell.window->set_current_url(service_page("/orders#latest"));
  shell.app->choose_menu("browser");
  ASSERT_TRUE(shell.app->wait_until(one_dialog_open));
  EXPECT_EQ(shell.app->record().dialogs.at(0).message, kRefusalText);
}

TEST(HandleMenuCommand, AboutShowsProductAndVersionOnce) {
  FakeShell shell;
  shell.app->choose_menu("about");
  // Chosen while the first notice holds the gate or is about to show, so it is dropped and the
  // record ends with one dialog.
  shell.app->choose_menu("about");
  ASSERT_TRUE(shell.app->wait_until(one_dialog_open));
  shell.app->answer_dialog(DialogAnswer::Ok);
  shell.app->wait_for_threads();
  const AppRecord record = shell.app->record();
  ASSERT_EQ(record.dialogs.size(), 1u);
  // Title and version are written out instead of taken from the settings, so a new version number
  // has to be entered here too.
  EXPECT_EQ(record.dialogs[0].title, "Veltrano");
  EXPECT_EQ(record.dialogs[0].message, "Veltrano 1.0.0");
  EXPECT_EQ(record.dialogs[0].buttons, DialogButtons::Ok);
}

TEST(HandleMenuCommand, QuitAsksThePageAndIgnoresTheGate) {
  FakeShell shell;
  // Leaves a notice open, so that the gate is held when quit is chosen.
  shell.app->choose_menu("about");
  ASSERT_TRUE(shell.app->wait_until(one_dialog_open));
  shell.app->choose_menu("quit");
  // Quit only asks at first, and does so within the menu call, so there is nothing to wait for.
  // The exit, with code 0, is requested once the page reports that it has closed.
  EXPECT_EQ(shell.window->record().close_asks, 1);
  shell.window->report_page_closed();
  EXPECT_EQ(shell.app->record().exit_requests, std::vector<int>{0});
}

TEST(HandleMenuCommand, WithoutMainWindowNothingRuns) {
  for (const char* command : {"home", "back", "refresh", "browser", "about", "quit"}) {
    SCOPED_TRACE(command);
    FakeShell shell;
    // Taken before the command, since the setup may already have navigated; the other counts are
    // expected to be zero.
    const fake::WindowRecord before = shell.window->record();
    shell.window->set_current_url(service_page("/home"));
    // The shell keeps its own pointer to the window, so the record can still be read after the
    // application has let go of it.
    shell.app->remove_main_window();
    shell.app->choose_menu(command);
    shell.app->wait_for_threads();
    const fake::WindowRecord after = shell.window->record();
    EXPECT_EQ(after.navigations, before.navigations);
    EXPECT_TRUE(after.scripts.empty());
    EXPECT_EQ(after.reloads, 0);
    EXPECT_EQ(after.close_asks, 0);
    // About and quit could act without leaving a trace in the window's record, so the
    // application's dialogs and exit requests are checked as well.
    const AppRecord app = shell.app->record();
    EXPECT_TRUE(app.dialogs.empty());
    EXPECT_TRUE(app.exit_requests.empty());
  }
}

}  // namespace
}  // namespace veltrano
