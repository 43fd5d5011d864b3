// A stand-in for WebView2Loader.dll on a machine without the WebView2 runtime: it accepts the
// request and reports the missing runtime later, through the message loop, as the real loader's
// asynchronous completion does.
#include <windows.h>

#include "webview2/interfaces.h"

namespace {

using veltrano::win32::webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler;

ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* pending = nullptr;

void CALLBACK report_missing_runtime(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (!pending) return;
  pending->Invoke(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), nullptr);
  pending->Release();
  pending = nullptr;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR, PCWSTR, IUnknown*,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (!handler || pending) return E_INVALIDARG;
  if (!SetTimer(nullptr, 0, 10, report_missing_runtime)) return HRESULT_FROM_WIN32(GetLastError());
  handler->AddRef();
  pending = handler;
  return S_OK;
}
