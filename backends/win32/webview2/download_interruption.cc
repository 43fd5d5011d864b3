/*
 * Sorts an interruption into waiting, resuming or giving up, from its reason and a resume count
 * that the caller keeps, as nothing is stored here.
 */
#include "webview2/download_interruption.h"

namespace veltrano::win32::webview2 {

AfterInterruption after_interruption(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason, bool can_resume,
                                     int resumes_asked) {
  switch (reason) {
    // The runtime restarts these itself, whatever it says about resuming.
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_TOO_SHORT:
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_HASH_MISMATCH:
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_NO_RANGE:
      return AfterInterruption::Wait;
    default:
      break;
  }
  // With kDownloadResumes at 3, counts 0, 1 and 2 still resume; 3 gives up.
  return can_resume && resumes_asked < kDownloadResumes ? AfterInterruption::Resume
                                                        : AfterInterruption::GiveUp;
}

}  // namespace veltrano::win32::webview2
