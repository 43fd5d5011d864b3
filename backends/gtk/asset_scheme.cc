/*
 * Answers requests for the asset scheme from memory. register_asset_scheme ties the scheme to
 * answer_asset_request on the given context; for each request, that callback passes the address to
 * answer_asset_origin_request and turns the answer's body, status, content type and headers into a
 * WebKit response. The request is finished before the callback returns.
 */
#include "asset_scheme.h"

#include <libsoup/soup.h>

#include <string>
#include <utility>

#include "gobject_ptr.h"
#include "platform/asset_origin_answer.h"
#include "veltrano/config/app_settings.h"

namespace veltrano::gtk {

namespace {

void answer_asset_request(WebKitURISchemeRequest* request, gpointer) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  HttpAnswer answer = answer_asset_origin_request(uri != nullptr ? uri : "");
  // Read before the body is moved out below, after which answer.body no longer has a dependable
  // size.
  const auto length = static_cast<gint64>(answer.body.size());
  // The bytes keep the body alive for as long as the engine reads from the stream.
  gpointer owned = give_to_glib(std::move(answer.body));
  // The data pointer must come from the moved string: a short string keeps its characters inside
  // the object, so their address changes with the move.
  const auto& body = *static_cast<const std::string*>(owned);
  GBytes* bytes =
      g_bytes_new_with_free_func(body.data(), body.size(), freed_by_glib<std::string>, owned);
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
  // The stream holds its own reference, so the string is freed when the last user of the bytes
  // lets go.
  g_bytes_unref(bytes);

  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status),
                                        std::string(answer.reason).c_str());
  if (!answer.content_type.empty()) {
    webkit_uri_scheme_response_set_content_type(response.get(),
                                                std::string(answer.content_type).c_str());
  }
  if (!answer.headers.empty()) {
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const HttpHeader& header : answer.headers) {
      // Appending keeps repeated header names as separate entries, where replacing would leave the
      // last one.
      soup_message_headers_append(headers, std::string(header.name).c_str(), header.value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  }
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context) {
  const std::string scheme(config::kAssetScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), answer_asset_request, nullptr,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_local(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
}

}  // namespace veltrano::gtk
