#include "webview2/foreign_frames.h"

#include <string>

#include "navigation/foreign_frame_script.h"
#include "utf.h"
#include "webview2/callback.h"

namespace veltrano::win32::webview2 {

HRESULT silence_foreign_frames(ICoreWebView2* web_view) {
  const std::wstring script = to_utf16(foreign_frame_script());
  // The runtime takes the script at once; its id (for removing it) is not needed.
  return web_view->AddScriptToExecuteOnDocumentCreated(
      script.c_str(),
      make_callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>([](HRESULT,
                                                                                         LPCWSTR) {
        return S_OK;
      }).Get());
}

}  // namespace veltrano::win32::webview2
