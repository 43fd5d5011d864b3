// Strings that WebView2 allocates for the caller.
#pragma once

#include <windows.h>

#include <objbase.h>

#include <optional>
#include <string>

#include "utf.h"
#include "webview2/interfaces.h"

namespace veltrano::win32::webview2 {

// Converted, then freed. Called as take_string(object->get_X(&text), text): `text` is a
// reference, so it is read after the call whatever order the arguments are evaluated in.
inline std::optional<std::string> take_string(HRESULT result, LPWSTR& text) {
  std::optional<std::string> value;
  if (SUCCEEDED(result) && text) value = to_utf8(text);
  CoTaskMemFree(text);
  return value;
}

// The web view's current address, as the engine reports it.
inline std::optional<std::string> current_source(ICoreWebView2* web_view) {
  LPWSTR source = nullptr;
  return take_string(web_view->get_Source(&source), source);
}

}  // namespace veltrano::win32::webview2
