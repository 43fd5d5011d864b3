#include "webview2/asset_responses.h"

#include <shlwapi.h>

#include <limits>
#include <optional>
#include <string>

#include "assets/asset_handler.h"
#include "utf.h"
#include "webview2/com_string.h"

namespace veltrano::win32::webview2 {
namespace {

using Microsoft::WRL::ComPtr;

// The response for one request of the asset origin, or null when it cannot be built.
ComPtr<ICoreWebView2WebResourceResponse> asset_response(
    ICoreWebView2Environment* environment, ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(&request)) || !request) return nullptr;
  LPWSTR uri = nullptr;
  const std::optional<std::string> url = take_string(request->get_Uri(&uri), uri);
  if (!url) return nullptr;
  const AssetResponse asset = serve_asset_request(*url);
  if (asset.body.size() > std::numeric_limits<UINT>::max()) return nullptr;

  std::wstring headers = L"Content-Type: " + to_utf16(asset.content_type);
  if (asset.content_security_policy) {
    headers += L"\r\nContent-Security-Policy: " + to_utf16(*asset.content_security_policy);
  }
  ComPtr<IStream> content;
  content.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(asset.body.data()),
                                   static_cast<UINT>(asset.body.size())));
  if (!content) return nullptr;
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (FAILED(environment->CreateWebResourceResponse(content.Get(), 200, L"OK", headers.c_str(),
                                                    &response))) {
    return nullptr;
  }
  return response;
}

}  // namespace

ComPtr<ICoreWebView2WebResourceResponse> error_response(ICoreWebView2Environment* environment) {
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (FAILED(environment->CreateWebResourceResponse(nullptr, 500, L"Internal Server Error", L"",
                                                    &response))) {
    return nullptr;
  }
  return response;
}

HRESULT serve_asset(ICoreWebView2Environment* environment,
                    ICoreWebView2WebResourceResponse* fallback,
                    ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceResponse> response;
  try {
    response = asset_response(environment, args);
    if (!response) response = error_response(environment);
  } catch (...) {  // out of memory while building it
  }
  return args->put_Response(response ? response.Get() : fallback);
}

}  // namespace veltrano::win32::webview2
