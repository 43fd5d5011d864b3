// A header of a request as the engine holds it; empty when it has none.
#pragma once

#include <libsoup/soup.h>
#include <webkit/webkit.h>

#include <string>

namespace veltrano::gtk {

inline std::string request_header(WebKitURIRequest* request, const char* name) {
  SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
  const char* value = headers != nullptr ? soup_message_headers_get_one(headers, name) : nullptr;
  return value != nullptr ? value : "";
}

}  // namespace veltrano::gtk
