/*
 * Shuts off abilities of a web view one after the other and stops at the first step that fails:
 * three settings through switch_off, then a handler for certificate errors and one for launches.
 * Steps done before a failure are not rolled back, so after an Error the web view may be half
 * configured. The handlers hold no state and answer each event with a fixed value.
 */
#include "webview2/hardening.h"

#include <string>

#include <wrl/client.h>

#include "webview2/callback.h"

namespace veltrano::win32::webview2 {
namespace {

using Microsoft::WRL::ComPtr;

// Off, and read back as off.
template <typename Settings>
bool switch_off(Settings* settings, HRESULT (STDMETHODCALLTYPE Settings::*put)(BOOL),
                HRESULT (STDMETHODCALLTYPE Settings::*get)(BOOL*)) {
  // Starts as TRUE, so a getter that reports success without writing a value still counts as not
  // switched off.
  BOOL now = TRUE;
  return SUCCEEDED((settings->*put)(FALSE)) && SUCCEEDED((settings->*get)(&now)) && now == FALSE;
}

Result<void> switch_settings_off(ICoreWebView2Settings* options) {
  if (!switch_off(options, &ICoreWebView2Settings::put_AreHostObjectsAllowed,
                  &ICoreWebView2Settings::get_AreHostObjectsAllowed)) {
    return Error{"cannot switch the web view's host objects off"};
  }
  if (!switch_off(options, &ICoreWebView2Settings::put_IsWebMessageEnabled,
                  &ICoreWebView2Settings::get_IsWebMessageEnabled)) {
    return Error{"cannot switch the web view's web messages off"};
  }
  // General autofill is not on the base settings interface; a null result of the query takes the
  // same error path as a refused write.
  const ComPtr<ICoreWebView2Settings5> later = query<ICoreWebView2Settings5>(options);
  if (!later || !switch_off(later.Get(), &ICoreWebView2Settings5::put_IsGeneralAutofillEnabled,
                            &ICoreWebView2Settings5::get_IsGeneralAutofillEnabled)) {
    return Error{"cannot switch the web view's general autofill off"};
  }
  return {};
}

}  // namespace

Result<void> harden(ICoreWebView2_10* web_view, ICoreWebView2Settings* options) {
  if (Result<void> switched = switch_settings_off(options); !switched) return switched;
  // The parameter promises no more than _10. ICoreWebView2_18 derives from _14, so this one
  // pointer carries both add_ methods used below.
  const ComPtr<ICoreWebView2_18> events = query<ICoreWebView2_18>(web_view);
  if (!events) return Error{"the WebView2 runtime is too old: its web view lacks ICoreWebView2_18"};
  // Both registrations write the same token, the second over the first; neither handler is
  // detached here.
  EventRegistrationToken token{};
  HRESULT result = events->add_ServerCertificateErrorDetected(
      make_callback<ICoreWebView2ServerCertificateErrorDetectedEventHandler>(
          [](ICoreWebView2*, ICoreWebView2ServerCertificateErrorDetectedEventArgs* args) {
            return args->put_Action(COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_CANCEL);
          })
          .Get(),
      &token);
  // The second handler is attached after the first succeeded, so one check of `result` covers
  // both.
  if (SUCCEEDED(result)) {
    result = events->add_LaunchingExternalUriScheme(
        make_callback<ICoreWebView2LaunchingExternalUriSchemeEventHandler>(
            [](ICoreWebView2*, ICoreWebView2LaunchingExternalUriSchemeEventArgs* args) {
              return args->put_Cancel(TRUE);
            })
            .Get(),
        &token);
  }
  if (FAILED(result)) return Error{"cannot attach the web view's certificate and launch handlers"};
  return {};
}

}  // namespace veltrano::win32::webview2
