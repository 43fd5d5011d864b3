/*
 * Hooks a web view's DevTools protocol events and its close request up to the window's handlers,
 * and sends the protocol command that starts a close. Opening and closing dialog events share one
 * flag, which ties a dialog's answer to the kind of dialog that opened. A refused leave prompt
 * ends in leave_refused, while a page that does close arrives through WindowCloseRequested as
 * page_closed. Handlers must be attached before a close is asked for, or its outcome goes
 * unreported.
 */
#include "webview2/leaving.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <wrl/client.h>

#include "system_error.h"
#include "webview2/callback.h"
#include "webview2/com_string.h"

namespace veltrano::win32::webview2 {
namespace {

using Microsoft::WRL::ComPtr;

// Whether the protocol's (compact) JSON object has the member `"name":value` at any depth. Quotes
// inside the page's strings are escaped, so the page cannot fake a member.
bool has_member(std::string_view json, std::string_view name, std::string_view value) {
  // The value is raw JSON text, so a string brings its own quotes: type with "beforeunload"
  // searches for "type":"beforeunload", while a boolean is passed bare, as in "result":false.
  const std::string member = "\"" + std::string(name) + "\":" + std::string(value);
  return json.find(member) != std::string_view::npos;
}

std::optional<std::string> parameters_of(
    ICoreWebView2DevToolsProtocolEventReceivedEventArgs* args) {
  LPWSTR json = nullptr;
  return take_string(args->get_ParameterObjectAsJson(&json), json);
}

// The protocol answers later; nothing waits for it.
HRESULT call(ICoreWebView2* web_view, const wchar_t* method) {
  // The returned HRESULT covers only making the request; the completion handler drops the
  // command's own outcome.
  return web_view->CallDevToolsProtocolMethod(
      method, L"{}",
      make_callback<ICoreWebView2CallDevToolsProtocolMethodCompletedHandler>([](HRESULT, LPCWSTR)
                                                                                 -> HRESULT {
        return S_OK;
      }).Get());
}

template <typename Body>
HRESULT on_protocol_event(ICoreWebView2* web_view, const wchar_t* event, Body body) {
  ComPtr<ICoreWebView2DevToolsProtocolEventReceiver> receiver;
  HRESULT result = web_view->GetDevToolsProtocolEventReceiver(event, &receiver);
  // A missing receiver becomes a failure code even if the call succeeded, so the caller's FAILED
  // check catches it.
  if (FAILED(result) || !receiver) return FAILED(result) ? result : E_POINTER;
  EventRegistrationToken token{};
  return receiver->add_DevToolsProtocolEventReceived(
      make_callback<ICoreWebView2DevToolsProtocolEventReceivedEventHandler>(
          [body = std::move(body)](ICoreWebView2*,
                                   ICoreWebView2DevToolsProtocolEventReceivedEventArgs* args) {
            // The body gets a view of this local string, so it must copy whatever it keeps after
            // returning.
            if (const std::optional<std::string> json = parameters_of(args)) body(*json);
            return S_OK;
          })
          .Get(),
      &token);
}

}  // namespace

// The handlers are copied into the callbacks, but the window is captured by reference and must
// outlive the events.
Result<void> attach_leaving(ICoreWebView2* web_view, const WebViewHandlers& handlers,
                            Window& window) {
  // The closing event says nothing of the dialog it ends: whether the open one asks to leave.
  auto leave_prompt_open = std::make_shared<bool>(false);
  EventRegistrationToken token{};
  // Braced initializers run in order, so both dialog handlers are in place before Page.enable. All
  // four calls are made even if an early one fails.
  const HRESULT results[] = {
      on_protocol_event(web_view, L"Page.javascriptDialogOpening",
                        [handlers, leave_prompt_open, &window](std::string_view json) {
                          *leave_prompt_open = has_member(json, "type", "\"beforeunload\"");
                          if (*leave_prompt_open && handlers.leave_prompt_shown) {
                            handlers.leave_prompt_shown(window);
                          }
                        }),
      on_protocol_event(web_view, L"Page.javascriptDialogClosed",
                        [handlers, leave_prompt_open, &window](std::string_view json) {
                          // Reads and resets the flag in one step: an alert's closing finds false
                          // and stops here, and a leave prompt is answered only once.
                          if (!std::exchange(*leave_prompt_open, false)) return;
                          if (has_member(json, "result", "false") && handlers.leave_refused) {
                            handlers.leave_refused(window);
                          }
                        }),
      // The dialog events come only once the page domain is on.
      call(web_view, L"Page.enable"),
      web_view->add_WindowCloseRequested(
          make_callback<ICoreWebView2WindowCloseRequestedEventHandler>(
              [page_closed = handlers.page_closed, &window](ICoreWebView2*, IUnknown*) {
                if (page_closed) page_closed(window);
                return S_OK;
              })
              .Get(),
          &token),
  };
  // The first failure is reported; registrations that succeeded are not undone.
  for (const HRESULT result : results) {
    if (FAILED(result)) {
      return Error{"cannot attach the web view's leaving handlers: " + describe_hresult(result)};
    }
  }
  return {};
}

bool ask_page_to_close(ICoreWebView2* web_view) { return SUCCEEDED(call(web_view, L"Page.close")); }

}  // namespace veltrano::win32::webview2
