/*
 * Makes a reference-counted COM object whose properties start at the client's own values. String
 * getters copy out through hand_out and setters copy in through take, so neither side holds the
 * other's buffer. A setter replaces the starting value entirely, the browser switches included.
 */
#include "webview2/environment_options.h"

#include <objbase.h>

#include <cwchar>
#include <string>

#include "utf.h"
#include "webview2/com_object.h"
#include "webview2/installed_runtime.h"

namespace veltrano::win32::webview2 {
namespace {

// The caller owns the copy and frees it with CoTaskMemFree. The extra element is the terminator: 5
// characters take 6, and empty text gives an allocated empty string, not null.
HRESULT hand_out(const std::wstring& text, LPWSTR* value) {
  if (!value) return E_POINTER;
  *value = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (!*value) return E_OUTOFMEMORY;
  std::wmemcpy(*value, text.c_str(), text.size() + 1);
  return S_OK;
}

// Null is stored as empty text, because a wstring cannot be assigned from a null pointer.
HRESULT take(LPCWSTR text, std::wstring& into) {
  into = text ? text : L"";
  return S_OK;
}

class EnvironmentOptions final : public ComObject<ICoreWebView2EnvironmentOptions> {
 public:
  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return hand_out(arguments_, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    return take(value, arguments_);
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
    return hand_out(language_, value);
  }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override { return take(value, language_); }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return hand_out(target_version_, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    return take(value, target_version_);
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    if (!allow) return E_POINTER;
    *allow = single_sign_on_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override {
    single_sign_on_ = allow;
    return S_OK;
  }

 private:
  std::wstring arguments_ = kBrowserArguments;
  std::wstring language_;  // empty: the system's
  // The runtime behaves as the oldest version the client can run expects.
  std::wstring target_version_ = to_utf16(format_runtime_version(kMinimumRuntimeVersion));
  BOOL single_sign_on_ = FALSE;
};

}  // namespace

Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options() {
  // The count goes from 1 at creation to 2 in the ComPtr and back to 1 in adopt, so the last
  // owner's release deletes the object.
  return adopt<ICoreWebView2EnvironmentOptions>(new EnvironmentOptions);
}

}  // namespace veltrano::win32::webview2
