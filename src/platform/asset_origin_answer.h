// The HTTP answer to one request of the built-in asset origin, complete: status, headers and
// body. Each backend hands it to its engine as it is (a WebKitGTK scheme response, a WebView2
// resource response) and decides nothing about it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltrano {

struct HttpHeader {
  std::string_view name;
  std::string value;
};

struct HttpAnswer {
  int status = 0;
  std::string_view reason;
  std::string_view content_type;    // empty when the answer has no body
  std::vector<HttpHeader> headers;  // besides Content-Type
  std::string body;
};

// The answer to a request for `url` (as the engine reports it). Every request gets one: the
// asset, or the recovery page for an unknown path, or failure_answer() when no asset can be
// served (it does not decompress, memory runs out).
HttpAnswer answer_asset_origin_request(std::string_view url) noexcept;

// 500 Internal Server Error, without headers or body; making it allocates nothing, so it can
// always be made.
HttpAnswer failure_answer() noexcept;

// Content-Type and the other headers as "Name: value" lines joined by CRLF.
std::string header_lines(const HttpAnswer& answer);

}  // namespace veltrano
