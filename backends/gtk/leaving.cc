#include "leaving.h"

#include "gtk_window.h"

namespace veltrano::gtk {

namespace {

gboolean on_close_request(GtkWindow*, gpointer data) {
  auto* handle = static_cast<GtkWebWindow*>(data);
  if (!handle->handlers().close_requested) return FALSE;
  handle->handlers().close_requested(*handle);
  return TRUE;  // the window stays until the core ends the program
}

// The engine shows its own prompt (the default handler runs after this one); WebKitGTK does not
// tell how the user answers it, only a page that agrees to close is reported.
gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  auto* handle = static_cast<GtkWebWindow*>(data);
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM &&
      handle->handlers().leave_prompt_shown) {
    handle->handlers().leave_prompt_shown(*handle);
  }
  return FALSE;
}

// After webkit_web_view_try_close once the page has agreed, and for a page's window.close().
void on_page_close(WebKitWebView*, gpointer data) {
  auto* handle = static_cast<GtkWebWindow*>(data);
  if (handle->handlers().page_closed) handle->handlers().page_closed(*handle);
}

}  // namespace

void watch_leaving(GtkWindow* window, WebKitWebView* view, GtkWebWindow* handle) {
  g_signal_connect(window, "close-request", G_CALLBACK(on_close_request), handle);
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), handle);
  g_signal_connect(view, "close", G_CALLBACK(on_page_close), handle);
}

}  // namespace veltrano::gtk
