#include "webview2/document_scripts.h"

#include <string>

#include "navigation/document_scripts.h"
#include "utf.h"
#include "webview2/callback.h"

namespace veltrano::win32::webview2 {

HRESULT add_document_scripts(ICoreWebView2* web_view) {
  for (const std::string& source : document_scripts()) {
    const std::wstring script = to_utf16(source);
    // The runtime takes the script at once; its id (for removing it) is not needed.
    const HRESULT added = web_view->AddScriptToExecuteOnDocumentCreated(
        script.c_str(),
        make_callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
            [](HRESULT, LPCWSTR) { return S_OK; })
            .Get());
    if (FAILED(added)) return added;
  }
  return S_OK;
}

}  // namespace veltrano::win32::webview2
