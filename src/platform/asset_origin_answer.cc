/*
 * Turns a request for a built-in asset into a complete HTTP answer, and an answer's headers into
 * text. A served asset becomes a 200 that takes over its body; an empty content type or an
 * exception gives the bare 500 instead.
 */
#include "platform/asset_origin_answer.h"

#include <utility>

#include "assets/asset_handler.h"

namespace veltrano {

HttpAnswer answer_asset_origin_request(std::string_view url) noexcept {
  try {
    AssetResponse asset = serve_asset_request(url);
    if (asset.content_type.empty()) return failure_answer();
    HttpAnswer answer{.status = 200,
                      .reason = "OK",
                      .content_type = asset.content_type,
                      .headers = {},
                      .body = std::move(asset.body)};
    if (asset.content_security_policy) {
      answer.headers.push_back(
          {"Content-Security-Policy", *std::move(asset.content_security_policy)});
    }
    return answer;
  } catch (...) {  // out of memory: the engine still gets an answer, never an exception
    return failure_answer();
  }
}

HttpAnswer failure_answer() noexcept {
  return HttpAnswer{.status = 500,
                    .reason = "Internal Server Error",
                    .content_type = {},
                    .headers = {},
                    .body = {}};
}

std::string header_lines(const HttpAnswer& answer) {
  std::string lines;
  const auto add = [&lines](std::string_view name, std::string_view value) {
    // The separator goes before each line but the first, so the text has no trailing CRLF and
    // stays empty when there is nothing to list.
    if (!lines.empty()) lines += "\r\n";
    lines.append(name).append(": ").append(value);
  };
  if (!answer.content_type.empty()) add("Content-Type", answer.content_type);
  for (const HttpHeader& header : answer.headers) add(header.name, header.value);
  return lines;
}

}  // namespace veltrano
