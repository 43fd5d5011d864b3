// What the client does when WebView2 reports a download interrupted: an interruption is not its
// end while the download may still go on.
#pragma once

#include "webview2/interfaces.h"

namespace veltrano::win32::webview2 {

enum class AfterInterruption {
  Wait,    // the runtime starts it again by itself, from its first byte
  Resume,  // the client asks the runtime to go on
  GiveUp,  // the download has failed: the client cancels it
};

// How often the client asks an interrupted download to go on before it gives up.
inline constexpr int kDownloadResumes = 3;

// `resumes_asked`: how often the client has asked this download to go on so far.
AfterInterruption after_interruption(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason, bool can_resume,
                                     int resumes_asked);

}  // namespace veltrano::win32::webview2
