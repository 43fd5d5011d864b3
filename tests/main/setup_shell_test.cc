/*
 * Runs setup_shell against a fake application and checks what reached it: the menu, the window's
 * settings, the attached handlers and the order of the calls. Most tests build a FakeShell, whose
 * status holds the result of setup, then drive its window as a web engine would and read back the
 * records the fakes keep. The tests of the window state and of failed setups call setup_shell on a
 * FakeApp of their own, because the state's file or the failure has to be in place before setup
 * runs.
 */
#include "main/setup_shell.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "fake/fake_core.h"
#include "fake/fake_shell.h"
#include "main/temp_folder.h"
#include "main/window_state.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

using fake::AppRecord;
using fake::FakeApp;
using fake::FakeShell;

// Builds an expected item, enabled and without an accelerator unless one is given. The mnemonic
// stays at its default: expect_same_entries does not compare it, and ApplicationMenuMnemonics
// checks the letters instead.
MenuItem item(std::string id, std::string label, std::optional<Accelerator> accelerator = {}) {
  return MenuItem{.id = std::move(id),
                  .label = std::move(label),
                  .enabled = true,
                  .accelerator = std::move(accelerator)};
}

// Compares in order, by kind first and then, for items, field by field; a separator has nothing to
// compare beyond its kind. A failed ASSERT returns from this helper alone, so the calling test
// still goes on to its next check.
void expect_same_entries(const std::vector<MenuEntry>& actual,
                         const std::vector<MenuEntry>& expected) {
  // The loop indexes both vectors by the positions of one, so the sizes have to agree first.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(i);
    // Both sides must hold the same alternative, or the std::get below would throw instead of
    // reporting a mismatch.
    ASSERT_EQ(actual[i].index(), expected[i].index());
    if (const auto* want = std::get_if<MenuItem>(&expected[i])) {
      const auto& got = std::get<MenuItem>(actual[i]);
      EXPECT_EQ(got.id, want->id);
      EXPECT_EQ(got.label, want->label);
      EXPECT_EQ(got.enabled, want->enabled);
      EXPECT_EQ(got.accelerator, want->accelerator);
    }
  }
}

TEST(SetupShell, WiresMenuThenWindowThenListenerThenGoesHome) {
  FakeShell shell;
  ASSERT_TRUE(shell.status) << shell.status.error().text;
  const AppRecord record = shell.app->record();
  // Comparing the whole vector pins the order as well as the set: an extra, missing or swapped
  // call fails. The data folder has to be known before the window is created, since the window's
  // settings carry a path below it.
  EXPECT_EQ(record.calls, (std::vector<std::string>{"set_menu", "local_data_folder",
                                                    "create_window", "set_menu_listener"}));
  EXPECT_EQ(shell.window->record().navigations, std::vector<std::string>{fake::service_home()});
  // Asking for the home page sets no title by itself; titles follow from the handlers once a
  // navigation starts.
  EXPECT_TRUE(shell.window->record().titles.empty());
  EXPECT_EQ(record.threads_started, 0);
}

TEST(SetupShell, ApplicationMenu) {
  FakeShell shell;
  const std::vector<MenuBar> menus = shell.app->record().menus;
  ASSERT_EQ(menus.size(), 1u);
  ASSERT_EQ(menus[0].menus.size(), 2u);
  EXPECT_EQ(menus[0].menus[0].label, "页面");
  // Empty braces before a key mean no modifier, so refresh is on F5 alone while home and back need
  // Alt.
  expect_same_entries(
      menus[0].menus[0].entries,
      {item("home", "首页", Accelerator{{.alt = true}, NamedKey::Home}),
       item("back", "返回", Accelerator{{.alt = true}, NamedKey::Left}),
       item("refresh", "刷新 / 重新连接", Accelerator{{}, FunctionKey{5}}), MenuSeparator{},
       item("browser", "在浏览器打开"), MenuSeparator{}, item("quit", "退出")});
  EXPECT_EQ(menus[0].menus[1].label, "帮助");
  expect_same_entries(menus[0].menus[1].entries, {item("about", "关于Veltrano")});
}

// A letter for every menu and item, none used twice where the same keys choose among them.
TEST(SetupShell, ApplicationMenuMnemonics) {
  FakeShell shell;
  const std::vector<MenuBar> menus = shell.app->record().menus;
  ASSERT_EQ(menus.size(), 1u);
  // A repeated letter makes insert return false, so the failure names the letter itself. The range
  // check also catches a mnemonic that is no lower-case letter, printed as a number because such a
  // character may not be visible.
  const auto expect_distinct_letters = [](const std::vector<char>& letters) {
    std::set<char> seen;
    for (const char letter : letters) {
      EXPECT_TRUE(letter >= 'a' && letter <= 'z') << static_cast<int>(letter);
      EXPECT_TRUE(seen.insert(letter).second) << letter;
    }
  };
  std::vector<char> menu_letters;
  for (const Submenu& submenu : menus[0].menus) {
    SCOPED_TRACE(submenu.label);
    menu_letters.push_back(submenu.mnemonic);
    // Starts afresh for each submenu, as letters compete only within one open menu. An item may
    // therefore share its letter with an item of the other submenu, or with a submenu on the bar,
    // whose letters are gathered in menu_letters.
    std::vector<char> item_letters;
    for (const MenuEntry& entry : submenu.entries) {
      if (const auto* menu_item = std::get_if<MenuItem>(&entry)) {
        item_letters.push_back(menu_item->mnemonic);
      }
    }
    expect_distinct_letters(item_letters);
  }
  expect_distinct_letters(menu_letters);
}

TEST(SetupShell, MainWindowSettings) {
  FakeShell shell;
  const WindowSettings& settings = shell.window->settings();
  EXPECT_EQ(settings.label, "main");
  EXPECT_EQ(settings.title, "Veltrano");
  // The window opens on the recovery page; the service's home is a separate navigation that setup
  // requests afterwards.
  EXPECT_EQ(settings.first_page, config::kRecoveryPage);
  EXPECT_EQ(settings.inner_size.width, 1280);
  EXPECT_EQ(settings.inner_size.height, 840);
  EXPECT_EQ(settings.min_inner_size.width, 800);
  EXPECT_EQ(settings.min_inner_size.height, 600);
  EXPECT_EQ(settings.data_folder, std::filesystem::path("/home/tester/.local/share") /
                                      "com.veltrano.desktop" / "webview-profile");
  EXPECT_FALSE(settings.file_drop_handling);
  EXPECT_TRUE(settings.zoom_keys);
  EXPECT_FALSE(settings.developer_tools);
}

// The window state's file lies in the profile folder, beside the web view's own folder.
TEST(SetupShell, MainWindowStartsAsTheUserLeftItAndKeepsHowItCloses) {
  // What lies on disk before setup, and the settings the window must then get. A file of nullopt
  // means no file at all, which is a different case from an empty one.
  struct Case {
    std::string name;
    std::optional<std::string> file;
    Size size;
    bool maximised;
    double zoom;
  };
  // The truncated text has a complete size line, yet none of it is used, because a text without
  // its end line is refused whole. The 10 x 10 text is well formed; its size is dropped for being
  // below the smallest allowed, 800 x 600.
  const std::vector<Case> cases = {
      {"a first start", std::nullopt, {1280, 840}, false, 1.0},
      {"as it was left",
       "veltrano-window-state 1\nsize 1500 900\nmaximised 1\nzoom 1.25\nend\n",
       {1500, 900},
       true,
       1.25},
      {"an empty file", "", {1280, 840}, false, 1.0},
      {"a truncated file",
       "veltrano-window-state 1\nsize 1500 900\nmaxim",
       {1280, 840},
       false,
       1.0},
      {"a size of 10 x 10",
       "veltrano-window-state 1\nsize 10 10\nmaximised 0\nzoom 1\nend\n",
       {1280, 840},
       false,
       1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::TempFolder folder;
    const std::filesystem::path state_file =
        folder.path() / "com.veltrano.desktop" / "window-state";
    // An ofstream creates no folders: without this the write would fail silently and every case
    // with a file would look like a first start.
    std::filesystem::create_directories(state_file.parent_path());
    // Binary mode keeps each \n as it is on Windows too, where text mode would write \r\n, which
    // read_window_state refuses. The temporary stream closes at the end of the statement, so the
    // file is complete before setup reads it.
    if (c.file) std::ofstream(state_file, std::ios::binary) << *c.file;
    auto app = std::make_shared<FakeApp>();
    // Must come before setup_shell, which asks for this folder while it runs.
    app->set_local_data_folder(folder.path());
    ASSERT_TRUE(setup_shell(app));
    const WindowSettings& settings = app->main_window()->settings();
    EXPECT_EQ(settings.inner_size.width, c.size.width);
    EXPECT_EQ(settings.inner_size.height, c.size.height);
    EXPECT_EQ(settings.maximised, c.maximised);
    EXPECT_EQ(settings.zoom, c.zoom);
    // No case has a position line in its file, so no position may turn up in the settings.
    EXPECT_FALSE(settings.position);

    WindowState closed = kDefaultWindowState;
    closed.inner_size = {.width = 1000, .height = 700};
    // The true marks the window as closing, so the state has to be on disk when the call returns;
    // the file is read straight away, without waiting for threads.
    app->main_window()->report_window_state(closed, true);
    const std::optional<WindowState> kept = load_window_state(state_file);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->inner_size.width, 1000);
    EXPECT_TRUE(app->record().dialogs.empty());
    app->shut_down();
  }
}

TEST(SetupShell, FirstPageAndHomeThroughTheAttachedHandlers) {
  FakeShell shell;
  // The recovery page is let through without a change of title. The service's home then sets the
  // connecting title as its navigation starts and the product's title once its load has finished.
  EXPECT_TRUE(shell.window->start_navigation({.url = shell.window->settings().first_page}));
  EXPECT_TRUE(shell.window->record().titles.empty());
  EXPECT_TRUE(shell.window->start_navigation({.url = fake::service_home()}));
  EXPECT_EQ(shell.window->record().titles.back(), config::kConnectingTitle);
  shell.window->report_page_load(fake::service_home(), PageLoadEvent::Finished);
  EXPECT_EQ(shell.window->record().titles.back(), config::kProductTitle);
  EXPECT_EQ(shell.window->request_new_window({.url = "https://elsewhere.example/"}),
            NewWindowResponse::Deny);
}

// A page that sends the window away over and over has its loading stopped once they make a burst.
TEST(SetupShell, ABurstOfRefusedNavigationsStopsThePagesLoading) {
  FakeShell shell;
  // Four refusals, n = 0 to 3, are not yet a burst, so stops is still 0 after the loop. The fifth
  // brings the one stop, and it counts although it is a mailto address and not a web page.
  for (int n = 0; n < 4; ++n) {
    const std::string away = "https://elsewhere.example/" + std::to_string(n);
    EXPECT_FALSE(shell.window->start_navigation({.url = away}));
  }
  EXPECT_EQ(shell.window->record().stops, 0);
  EXPECT_FALSE(shell.window->start_navigation({.url = "mailto:someone@elsewhere.example"}));
  EXPECT_EQ(shell.window->record().stops, 1);
}

// A top-level document that the engine committed without asking the guard is refused.
TEST(SetupShell, CommittedDocumentsReachTheirCheck) {
  FakeShell shell;
  // Gives the check a good page to go back to: after about:blank commits, the script leads to this
  // /a address. location.replace takes over the current history entry, so Back does not return to
  // the refused document.
  shell.window->report_page_load(fake::service_page("/a"), PageLoadEvent::Started);
  shell.window->report_page_load("about:blank", PageLoadEvent::Started);
  // The notice may open after the report has returned, so the test waits for it before reading the
  // records.
  ASSERT_TRUE(shell.app->wait_until([](const AppRecord& r) { return r.open_dialogs == 1; }));
  EXPECT_EQ(shell.window->record().scripts,
            std::vector<std::string>{"location.replace(\"" + fake::service_page("/a") + "\")"});
}

// What the engine reports may not parse; the handlers never see such an address.
TEST(SetupShell, UnparsableAddressesFollowTheEngineContract) {
  FakeShell shell;
  // The bracket that opens the IPv6 host is never closed, so this cannot parse as a URL.
  const std::string unparsable = "https://[::1";
  // The two requests end differently for the same address: the navigation is allowed, while the
  // new window is denied.
  EXPECT_TRUE(shell.window->start_navigation({.url = unparsable}));
  EXPECT_EQ(shell.window->request_new_window({.url = unparsable}), NewWindowResponse::Deny);
  shell.window->report_page_load(unparsable, PageLoadEvent::Finished);
  shell.app->wait_for_threads();
  EXPECT_TRUE(shell.window->record().titles.empty());
  EXPECT_EQ(shell.window->record().navigations.size(), 1u);  // setup's own
  EXPECT_EQ(shell.app->record().threads_started, 0);
}

// The handlers for downloads, ended processes and login requests reach the core's rules.
TEST(SetupShell, DownloadProcessAndLoginHandlersAreAttached) {
  FakeShell shell;
  shell.window->set_current_url(fake::service_page("/files"));
  // With no folder to save into, the request is refused and a notice names the file that failed.
  shell.app->set_download_folder(std::nullopt);
  EXPECT_FALSE(
      shell.window->request_download({.frame = RequestFrame::TopLevel, .suggested_name = "a.txt"}));
  // Answered before the wait, so that no thread is left held by an open dialog.
  shell.app->answer_dialog(fake::DialogAnswer::Ok);
  shell.app->wait_for_threads();
  ASSERT_EQ(shell.app->record().dialogs.size(), 1u);
  EXPECT_EQ(shell.app->record().dialogs[0].message, "文件下载失败：a.txt");

  // Only the last part of the path reaches the message: /nowhere/b.txt is shown as b.txt.
  shell.window->report_download_finished("/nowhere/b.txt", true);
  shell.app->answer_dialog(fake::DialogAnswer::Ok);
  shell.app->wait_for_threads();
  ASSERT_EQ(shell.app->record().dialogs.size(), 2u);
  EXPECT_EQ(shell.app->record().dialogs[1].message, "文件已保存到“下载”文件夹：b.txt");

  shell.window->report_process_failure(WebProcessFailure::PageContentEnded);
  EXPECT_EQ(shell.window->record().navigations.back(), fake::recovery_page());

  // The first two requests have the same unknown frame, so it is the address that decides between
  // them. One that does not parse is refused even for the top-level frame.
  EXPECT_TRUE(shell.window->request_authentication(fake::service_page("/"), RequestFrame::Unknown));
  EXPECT_FALSE(
      shell.window->request_authentication("https://other.example", RequestFrame::Unknown));
  EXPECT_FALSE(shell.window->request_authentication("https://[::1", RequestFrame::TopLevel));
}

// One way for setup to fail. arrange prepares the app before setup runs, and calls lists what the
// app must have recorded by the end, the failing call included, which shows that no later step was
// tried.
struct FailureCase {
  std::string name;
  std::function<void(FakeApp&)> arrange;
  std::string error;
  std::vector<std::string> calls;
};

// The calls grow by one step from case to case. The last case has the same four as a successful
// setup, because the refused navigation is asked of the window and so is not among the app's
// calls.
TEST(SetupShell, EachFailureEndsSetupWithItsError) {
  const std::vector<FailureCase> cases = {
      {"menu refused",
       [](FakeApp& a) { a.fail_set_menu("no menu bar"); },
       "cannot set the application menu: no menu bar",
       {"set_menu"}},
      {"no data folder",
       [](FakeApp& a) { a.set_local_data_folder(std::nullopt); },
       "cannot resolve the local application data folder",
       {"set_menu", "local_data_folder"}},
      {"no web view",
       [](FakeApp& a) { a.fail_create_window("runtime missing"); },
       "cannot create the main window: runtime missing",
       {"set_menu", "local_data_folder", "create_window"}},
      {"navigation refused",
       [](FakeApp& a) { a.fail_requests_of_new_windows(); },
       "cannot request the navigation to " + fake::service_home(),
       {"set_menu", "local_data_folder", "create_window", "set_menu_listener"}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new app for each case, so the recorded calls start empty and no arranged failure carries
    // over into the next.
    const auto app = std::make_shared<FakeApp>();
    c.arrange(*app);
    const Result<void> status = setup_shell(app);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().text, c.error);
    EXPECT_EQ(app->record().calls, c.calls);
    app->shut_down();
  }
}

}  // namespace
}  // namespace veltrano
