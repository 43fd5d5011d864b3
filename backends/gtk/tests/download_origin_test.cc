// What the Linux backend infers from a download's request, and what the core then lets happen:
// the weakest input of the download rule, so every header combination the engine sends has its
// row.
#include "download_origin.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "main/handle_download.h"
#include "url/url.h"

namespace veltrano::gtk {
namespace {

// Feeds sets of request headers and a last action to download_origin, then hands the inferred
// origin to the core's download_allowed, so that a table row checks both the inference and its
// consequence. Initiator, frame, gesture and replaces_navigation are compared with the row one by
// one and then fill the DownloadRequest. In the rows, navigation headers settle frame and gesture
// by themselves; without them the frame is Unknown, and the last action supplies the gesture if
// its address is the download's. The page on view is a service page throughout.
constexpr std::string_view kFile = "https://veltrano.example/files/report.pdf";
constexpr std::string_view kServicePage = "https://veltrano.example/home";
constexpr std::string_view kForeignPage = "https://other.example/frame";

struct OriginCase {
  const char* what;
  DownloadHeaders headers;
  LastAction last_action;
  RequestFrame frame;
  UserGesture gesture;
  bool replaces_navigation;
  bool allowed;  // on a service page
  // Being last and having a default, it can be left out of a row, which then downloads the
  // service's file; one row names another site's address instead.
  std::string_view url = kFile;
};

TEST(DownloadOrigin, EachHeaderCombinationGivesItsOriginAndTheCoresAnswer) {
  const LastAction clicked{.uri = std::string(kFile), .user_gesture = true};
  const LastAction scripted{.uri = std::string(kFile), .user_gesture = false};
  // Its address is not kFile, so its gesture says nothing about this download: the rows that use
  // it expect Unknown, although user_gesture is true.
  const LastAction elsewhere{.uri = "https://veltrano.example/other", .user_gesture = true};
  // After the referer come Fetch Metadata values, in which ?1 marks user activation. The row of
  // the script's navigation passes `clicked` but has no ?1 and expects No, so the headers outrank
  // the last action. The cors row is no navigation and takes its No from `scripted`.
  const OriginCase cases[] = {
      {"a clicked link whose answer is an attachment",
       {kServicePage, "document", "navigate", "?1"},
       {},
       RequestFrame::TopLevel,
       UserGesture::Yes,
       true,
       true},
      {"the page's script navigating to an attachment",
       {kServicePage, "document", "navigate", ""},
       clicked,
       RequestFrame::TopLevel,
       UserGesture::No,
       true,
       true},
      {"a frame of another site navigating to an attachment",
       {kForeignPage, "iframe", "navigate", ""},
       {},
       RequestFrame::Subframe,
       UserGesture::No,
       false,
       false},
      {"a click in a frame of another site",
       {kForeignPage, "iframe", "navigate", "?1"},
       {},
       RequestFrame::Subframe,
       UserGesture::Yes,
       false,
       true},
      // Its Referer is the page that holds the frame; what the frame holds decides.
      {"a frame whose own source is a service attachment",
       {kServicePage, "frame", "navigate", ""},
       {},
       RequestFrame::Subframe,
       UserGesture::No,
       false,
       true},
      {"a frame whose own source is another site's attachment",
       {kServicePage, "iframe", "navigate", ""},
       {},
       RequestFrame::Subframe,
       UserGesture::No,
       false,
       false,
       "https://other.example/files/report.pdf"},
      {"a download link the user clicked",
       {kServicePage, "", "", ""},
       clicked,
       RequestFrame::Unknown,
       UserGesture::Yes,
       false,
       true},
      {"a download link the page's script clicked",
       {kServicePage, "", "", ""},
       scripted,
       RequestFrame::Unknown,
       UserGesture::No,
       false,
       true},
      {"a download link of another site's frame, clicked by its script",
       {kForeignPage, "", "", ""},
       scripted,
       RequestFrame::Unknown,
       UserGesture::No,
       false,
       false},
      {"a download link, the last action being another address",
       {kServicePage, "", "", ""},
       elsewhere,
       RequestFrame::Unknown,
       UserGesture::Unknown,
       false,
       true},
      {"a clicked download link under a no-referrer policy",
       {"", "", "", ""},
       clicked,
       RequestFrame::Unknown,
       UserGesture::Yes,
       false,
       true},
      {"a script's download link under a no-referrer policy",
       {"", "", "", ""},
       scripted,
       RequestFrame::Unknown,
       UserGesture::No,
       false,
       false},
      {"nothing known at all",
       {"", "", "", ""},
       elsewhere,
       RequestFrame::Unknown,
       UserGesture::Unknown,
       false,
       true},
      {"a fetch's metadata, which is no navigation",
       {kForeignPage, "empty", "cors", ""},
       scripted,
       RequestFrame::Unknown,
       UserGesture::No,
       false,
       false},
  };
  for (const OriginCase& c : cases) {
    SCOPED_TRACE(c.what);
    const DownloadOrigin origin = download_origin(c.url, c.headers, c.last_action);
    EXPECT_EQ(origin.initiator, c.headers.referer);
    EXPECT_EQ(origin.frame, c.frame);
    EXPECT_EQ(origin.gesture, c.gesture);
    EXPECT_EQ(origin.replaces_navigation, c.replaces_navigation);
    // Built from the inferred origin, not from the row's expected columns, so the core answers
    // what the backend would really ask.
    const DownloadRequest request{.url = c.url,
                                  .initiator_url = origin.initiator,
                                  .frame = origin.frame,
                                  .gesture = origin.gesture,
                                  .replaces_navigation = origin.replaces_navigation};
    // Only rows with gesture No are refused. With an empty referer, for example, the clicked link
    // gives Yes and passes, the scripted one gives No and fails, and an unrelated last action
    // gives Unknown and passes.
    EXPECT_EQ(download_allowed(request, parse_url(kServicePage)), c.allowed);
  }
}

}  // namespace
}  // namespace veltrano::gtk
