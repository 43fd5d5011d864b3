/*
 * Turns the core's answer to an asset URL into a response object of the engine and sets it on the
 * request. serve_asset tries three things in turn: the real answer, a newly made error response,
 * and the caller's fallback. The first two go through the same conversion, and a null result is
 * what moves control on to the next. Nothing is kept between calls.
 */
#include "webview2/asset_responses.h"

#include <shlwapi.h>

#include <limits>
#include <optional>
#include <string>

#include "platform/asset_origin_answer.h"
#include "utf.h"
#include "webview2/com_object.h"
#include "webview2/com_string.h"

namespace veltrano::win32::webview2 {
namespace {

using Microsoft::WRL::ComPtr;

// The engine's form of `answer`, or null when the runtime cannot make it.
ComPtr<ICoreWebView2WebResourceResponse> engine_response(ICoreWebView2Environment* environment,
                                                         const HttpAnswer& answer) {
  // The stream's length is a UINT, so a larger body would be cut short by the cast below.
  if (answer.body.size() > std::numeric_limits<UINT>::max()) return nullptr;
  ComPtr<IStream> content;
  // An empty body passes a null stream, so a null from SHCreateMemStream can only mean failure.
  if (!answer.body.empty()) {
    content = adopt(SHCreateMemStream(reinterpret_cast<const BYTE*>(answer.body.data()),
                                      static_cast<UINT>(answer.body.size())));
    if (!content) return nullptr;
  }
  ComPtr<ICoreWebView2WebResourceResponse> response;
  // The temporary wide strings live until this call returns, so their pointers hold throughout it.
  if (FAILED(environment->CreateWebResourceResponse(
          content.Get(), answer.status, to_utf16(answer.reason).c_str(),
          to_utf16(header_lines(answer)).c_str(), &response))) {
    return nullptr;
  }
  return response;
}

// The response for one request of the asset origin, or null when it cannot be made.
ComPtr<ICoreWebView2WebResourceResponse> asset_response(
    ICoreWebView2Environment* environment, ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(&request)) || !request) return nullptr;
  LPWSTR uri = nullptr;
  const std::optional<std::string> url = take_string(request->get_Uri(&uri), uri);
  if (!url) return nullptr;
  return engine_response(environment, answer_asset_origin_request(*url));
}

}  // namespace

ComPtr<ICoreWebView2WebResourceResponse> error_response(ICoreWebView2Environment* environment) {
  return engine_response(environment, failure_answer());
}

HRESULT serve_asset(ICoreWebView2Environment* environment,
                    ICoreWebView2WebResourceResponse* fallback,
                    ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceResponse> response;
  // An exception from either step leaves response null, so the fallback is used; one from
  // asset_response skips error_response as well.
  try {
    response = asset_response(environment, args);
    if (!response) response = error_response(environment);
  } catch (...) {  // out of memory while building it
  }
  return args->put_Response(response ? response.Get() : fallback);
}

}  // namespace veltrano::win32::webview2
