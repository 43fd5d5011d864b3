#include "engine_signals.h"

#include "gtk_window.h"

namespace veltrano::gtk {

namespace {

// The request says only which origin asks (not which frame or resource), so that is the address
// the core decides on.
gboolean on_authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer data) {
  auto* window = static_cast<GtkWebWindow*>(data);
  const WebViewHandlers& handlers = window->handlers();
  WebKitSecurityOrigin* origin = webkit_authentication_request_get_security_origin(request);
  g_autofree char* address = origin != nullptr ? webkit_security_origin_to_string(origin) : nullptr;
  const bool prompt = address != nullptr && handlers.authentication &&
                      handlers.authentication(*window, address, RequestFrame::Unknown);
  if (origin != nullptr) webkit_security_origin_unref(origin);
  if (prompt) return FALSE;  // the engine's own login prompt
  webkit_authentication_request_cancel(request);
  return TRUE;
}

// Crashed, over its memory limit, or ended from outside: in every case the page is dead.
void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  auto* window = static_cast<GtkWebWindow*>(data);
  if (window->handlers().process_failed) {
    window->handlers().process_failed(*window, WebProcessFailure::PageContentEnded);
  }
}

}  // namespace

void watch_engine_signals(WebKitWebView* view, GtkWebWindow* window) {
  g_signal_connect(view, "authenticate", G_CALLBACK(on_authenticate), window);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), window);
}

}  // namespace veltrano::gtk
