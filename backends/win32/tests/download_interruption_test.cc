// What the client does with an interrupted WebView2 download.
#include "webview2/download_interruption.h"

#include <gtest/gtest.h>

namespace veltrano::win32::webview2 {
namespace {

TEST(DownloadInterruption, EndsOnlyWhenTheDownloadCanNoLongerGoOn) {
  struct Case {
    COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason;
    bool can_resume;
    int resumes_asked;
    AfterInterruption expected;
  };
  const Case cases[] = {
      // Restarted by the runtime itself, also when it says that it cannot resume.
      {COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_NO_RANGE, false, 0, AfterInterruption::Wait},
      {COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_HASH_MISMATCH, true, 0, AfterInterruption::Wait},
      {COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_TOO_SHORT, false, kDownloadResumes,
       AfterInterruption::Wait},
      // Resumable: asked to go on a few times, then given up.
      {COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED, true, 0, AfterInterruption::Resume},
      {COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED, true, kDownloadResumes - 1,
       AfterInterruption::Resume},
      {COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED, true, kDownloadResumes,
       AfterInterruption::GiveUp},
      // Not resumable: ended.
      {COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED, false, 0, AfterInterruption::GiveUp},
      {COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_FAILED, false, 0, AfterInterruption::GiveUp},
      {COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED, false, 0, AfterInterruption::GiveUp},
      {COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE, false, 0, AfterInterruption::GiveUp},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(after_interruption(c.reason, c.can_resume, c.resumes_asked), c.expected)
        << "reason " << c.reason << ", can resume " << c.can_resume << ", asked "
        << c.resumes_asked;
  }
}

}  // namespace
}  // namespace veltrano::win32::webview2
