// Downloads as the core decides them: who may start one, where it goes, what the user is told,
// and how a navigation that became a download ends.
#include "main/handle_download.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "fake/fake_core.h"
#include "temp_folder.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

using fake::FakeCore;
using fake::service_page;
using test::TempFolder;

// One download request and the page behind it. `url` comes last with a default on a foreign host,
// so that only the case about a service file has to name its own.
struct OriginCase {
  std::string name;
  std::optional<std::string> page;  // the main window's page
  RequestFrame frame;
  std::string initiator;
  UserGesture gesture;
  bool allowed;
  std::string url = "https://files.example/report.pdf";
};

// The main window must show a service page, or even a click does not help. A top-level download
// then passes. One from a subframe needs a click, or both its initiator and its file on the
// service. With the frame unknown, a service initiator passes and a foreign one needs a click;
// with no initiator either, an unknown gesture passes but a definite No does not.
TEST(DownloadAllowed, OnlyFromServicePagesOrAClickInAFrame) {
  const std::string service = service_page("/files");
  const std::string foreign = "https://ads.example/frame";
  const std::vector<OriginCase> cases = {
      {"the service page itself", service, RequestFrame::TopLevel, "", UserGesture::No, true},
      {"the page, origin unknown", service, RequestFrame::Unknown, "", UserGesture::Unknown, true},
      {"a service frame holding a service file", service, RequestFrame::Subframe, service,
       UserGesture::No, true, service_page("/files/report.pdf")},
      // The Referer is the page that holds the frame; what the frame holds decides.
      {"a service frame holding another site's file", service, RequestFrame::Subframe, service,
       UserGesture::No, false},
      {"a foreign frame on its own", service, RequestFrame::Subframe, foreign, UserGesture::No,
       false},
      {"a foreign frame, gesture unknown", service, RequestFrame::Subframe, foreign,
       UserGesture::Unknown, false},
      {"a foreign frame the user clicked", service, RequestFrame::Subframe, foreign,
       UserGesture::Yes, true},
      {"an unnamed frame on its own", service, RequestFrame::Subframe, "", UserGesture::No, false},
      {"an unnamed frame the user clicked", service, RequestFrame::Subframe, "", UserGesture::Yes,
       true},
      {"unplaced and unclicked, origin unknown", service, RequestFrame::Unknown, "",
       UserGesture::No, false},
      {"unplaced, from a foreign page", service, RequestFrame::Unknown, foreign,
       UserGesture::Unknown, false},
      {"unplaced, from a foreign page, clicked", service, RequestFrame::Unknown, foreign,
       UserGesture::Yes, true},
      {"unplaced, from the service", service, RequestFrame::Unknown, service, UserGesture::No,
       true},
      {"while the recovery page shows", fake::recovery_page(), RequestFrame::TopLevel, "",
       UserGesture::Yes, false},
      {"while no page is known", std::nullopt, RequestFrame::TopLevel, "", UserGesture::Yes, false},
  };
  for (const OriginCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DownloadRequest request{.url = c.url,
                                  .initiator_url = c.initiator,
                                  .frame = c.frame,
                                  .gesture = c.gesture,
                                  .suggested_name = "report.pdf"};
    // A missing page stays empty instead of being parsed, which is how the last case reaches the
    // check.
    const std::optional<Url> page = c.page ? parse_url(*c.page) : std::nullopt;
    EXPECT_EQ(download_allowed(request, page), c.allowed);
  }
}

// Each test starts on a service page with a download folder that is named but not yet made, so the
// folder's existence shows whether a download got as far as the disk.
struct DownloadFixture : ::testing::Test {
  DownloadFixture() {
    core.app->set_download_folder(temp.path() / "Downloads");
    core.window->set_current_url(service_page("/files"));
  }

  // Asks as the top-level page would, so the outcome depends on the current page alone. Returns
  // the reserved path, or nothing when the download was cancelled, and throws if no answer comes.
  std::optional<std::filesystem::path> download(std::string_view name, bool navigation = false) {
    return core.download({.url = service_page("/files/1"),
                          .frame = RequestFrame::TopLevel,
                          .suggested_name = name,
                          .replaces_navigation = navigation});
  }

  // Returns the texts of all dialogs since the test began, not just the new ones, so later checks
  // use back() or the size. It waits for the threads first, so the answer to a notice has to be
  // given before this is called.
  std::vector<std::string> notices() {
    core.app->wait_for_threads();
    std::vector<std::string> texts;
    for (const MessageDialog& dialog : core.app->record().dialogs) {
      EXPECT_EQ(dialog.title, config::kProductTitle);
      EXPECT_EQ(dialog.buttons, DialogButtons::Ok);
      texts.push_back(dialog.message);
    }
    return texts;
  }

  TempFolder temp;
  FakeCore core;
};

TEST_F(DownloadFixture, SavedInTheDownloadFolderUnderANumberedNameAndAnnounced) {
  // Only the last part of the suggested name is used, so "../report.pdf" cannot lead out of the
  // folder.
  const auto first = download("../report.pdf");
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, temp.path() / "Downloads" / "report.pdf");
  // Given before the notice is raised, since notices() below waits for the threads and nobody
  // could answer in the meantime.
  core.app->answer_dialog(fake::DialogAnswer::Ok);
  core.download_finished(*first, true);
  EXPECT_EQ(notices(), std::vector<std::string>{"文件已保存到“下载”文件夹：report.pdf"});

  // The first download reserved its name by creating the file, so the same name now gets a number
  // before its extension: "report (1).pdf".
  const auto second = download("report.pdf");
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, temp.path() / "Downloads" / "report (1).pdf");
  core.app->answer_dialog(fake::DialogAnswer::Ok);
  core.download_finished(*second, true);
  EXPECT_EQ(notices().back(), "文件已保存到“下载”文件夹：report (1).pdf");
  EXPECT_TRUE(std::filesystem::exists(*first));
  EXPECT_TRUE(std::filesystem::exists(*second));
}

// The folder and the file are made on a worker, one download after another in the order they
// started, while the event loop goes on; the engine waits for the answer.
TEST_F(DownloadFixture, FileIsReservedOffTheLoopThreadInTheOrderTheDownloadsStarted) {
  // Threads are started but do not run until released, which lets the checks below see the state
  // between the request and its answer.
  core.app->hold_threads(true);
  const auto first =
      core.start_download({.frame = RequestFrame::TopLevel, .suggested_name = "report.pdf"});
  const auto second =
      core.start_download({.frame = RequestFrame::TopLevel, .suggested_name = "report.pdf"});
  EXPECT_EQ(first->answers() + second->answers(), 0);
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "Downloads"));
  EXPECT_EQ(core.app->record().threads_started, 1);  // one worker for both

  core.app->run_held_threads();
  EXPECT_EQ(first->wait(), temp.path() / "Downloads" / "report.pdf");
  EXPECT_EQ(second->wait(), temp.path() / "Downloads" / "report (1).pdf");
  // The answer came from the worker, not from this thread, which plays the event loop.
  EXPECT_NE(first->answered_on(), std::this_thread::get_id());
  core.app->wait_for_threads();
  // Counted after the threads have ended, so that a second answer arriving late would show up
  // here.
  EXPECT_EQ(first->answers(), 1);
  EXPECT_EQ(second->answers(), 1);
  EXPECT_EQ(core.app->record().blocking_calls_on_loop_thread, 0);
}

// Without a worker the download is cancelled at once and nothing is made; the next one gets a
// worker again.
TEST_F(DownloadFixture, NoWorkerForTheFileCancelsTheDownload) {
  core.app->refuse_threads(true);
  EXPECT_FALSE(download("data.csv"));
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "Downloads"));
  // The cancellation leaves the gate free, so later notices can still appear.
  EXPECT_FALSE(core.gate_held());
  core.app->refuse_threads(false);
  // If the refused start had left a worker noted as running, this download would wait for one that
  // never comes.
  EXPECT_EQ(download("data.csv"), temp.path() / "Downloads" / "data.csv");
}

TEST_F(DownloadFixture, FailedDownloadLeavesNoFileAndIsAnnounced) {
  const auto file = download("data.csv");
  ASSERT_TRUE(file);
  // Gives the reserved file some content, so that the removal is tested on a partial download and
  // not just on an empty placeholder.
  std::ofstream(*file) << "partial";
  core.app->answer_dialog(fake::DialogAnswer::Ok);
  core.download_finished(*file, false);
  EXPECT_FALSE(std::filesystem::exists(*file));
  EXPECT_EQ(notices(), std::vector<std::string>{"文件下载失败：data.csv"});
}

TEST_F(DownloadFixture, FolderThatCannotBeUsedIsAFailureNotAFileElsewhere) {
  // A plain file under the folder's name keeps the folder from being made.
  std::ofstream(temp.path() / "Downloads") << "a file where the folder should be";
  EXPECT_FALSE(download("data.csv"));
  core.app->answer_dialog(fake::DialogAnswer::Ok);
  EXPECT_EQ(notices(), std::vector<std::string>{"文件下载失败：data.csv"});
  // The one entry is the blocking file, so nothing was saved beside it under another name.
  EXPECT_EQ(std::vector(std::filesystem::directory_iterator(temp.path()), {}).size(), 1u);

  // No download folder at all is treated like an unusable one: the download is cancelled and a
  // second failure notice joins the first.
  core.app->set_download_folder(std::nullopt);
  EXPECT_FALSE(download("data.csv"));
  core.app->answer_dialog(fake::DialogAnswer::Ok);
  EXPECT_EQ(notices().size(), 2u);
}

// A foreign frame without a click is refused before the folder is made. Unlike a failure, a
// refusal shows no notice, so a page cannot raise dialogs this way.
TEST_F(DownloadFixture, RefusedDownloadCreatesNothingAndSaysNothing) {
  EXPECT_FALSE(core.download({.url = "https://ads.example/x.exe",
                              .initiator_url = "https://ads.example/frame",
                              .frame = RequestFrame::Subframe,
                              .gesture = UserGesture::No,
                              .suggested_name = "x.exe"}));
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "Downloads"));
  EXPECT_TRUE(notices().empty());
}

// A service link whose answer is a file: its navigation never finishes as a page, so the
// download ends it, and its watchdog stays silent.
TEST_F(DownloadFixture, NavigationThatBecameADownloadEndsTheConnectingState) {
  ASSERT_TRUE(core.navigate(service_page("/files/1")));
  // Read after the navigation began, so the comparisons below count only what the downloads
  // change.
  const std::uint64_t started = core.generation();
  ASSERT_TRUE(download("report.pdf", /*navigation=*/true));
  // Ending the navigation moves the generation on by one, so the watchdog armed for `started`
  // finds itself out of date.
  EXPECT_EQ(core.generation(), started + 1);
  core.app->wait_for_threads();  // the watchdog's wait is over
  const fake::WindowRecord record = core.window->record();
  // The first title comes from the start of the navigation, the second from the download that
  // ended it.
  EXPECT_EQ(record.titles, (std::vector<std::string>{std::string(config::kConnectingTitle),
                                                     std::string(config::kProductTitle)}));
  // The page's own navigation is not recorded here, only loads the core asks for, so an empty list
  // means that the watchdog loaded nothing.
  EXPECT_TRUE(record.navigations.empty());

  // Refused or not, the navigation is over.
  core.window->set_current_url(fake::recovery_page());
  // The recovery page may not download, so no file is reserved, yet the generation moves on again,
  // to started + 2. Otherwise a refused download would leave the window in its connecting state.
  EXPECT_FALSE(download("report.pdf", /*navigation=*/true));
  EXPECT_EQ(core.generation(), started + 2);
}

// Anything else the page downloads leaves a load in progress alone.
TEST_F(DownloadFixture, DownloadBesideANavigationLeavesItsWatchdogArmed) {
  // The page is still loading when the download starts, and this time the request does not say
  // that it replaces a navigation. An unchanged generation keeps the watchdog valid for the slow
  // page.
  ASSERT_TRUE(core.navigate(service_page("/slow")));
  const std::uint64_t started = core.generation();
  ASSERT_TRUE(download("report.pdf"));
  EXPECT_EQ(core.generation(), started);
}

}  // namespace
}  // namespace veltrano
