#include "message_dialog.h"

#include <gtk/gtk.h>

#include <future>
#include <memory>

#include "main_loop_dispatch.h"
#include "platform/dialog_answer.h"

namespace veltrano::gtk {

namespace {

// Shared by the queued task and the dialog's response handler; whatever ends the dialog (a button,
// Escape, the close button, the application quitting), the waiting worker gets exactly one
// answer.
using SharedAnswer = std::shared_ptr<DialogAnswer>;

void on_response(GtkDialog* dialog, int response, gpointer data) {
  (*static_cast<SharedAnswer*>(data))->give(response == GTK_RESPONSE_OK);
  gtk_window_destroy(GTK_WINDOW(dialog));
}

void free_answer(gpointer data, GClosure*) { delete static_cast<SharedAnswer*>(data); }

void present(const MessageDialog& request, const SharedAnswer& pending) {
  // No parent and no modal flag: the main window keeps painting and taking input meanwhile.
  // GTK 4 message dialogs draw no icon; the information type is still what they announce.
  GtkWidget* dialog = gtk_message_dialog_new(
      nullptr, GtkDialogFlags{}, GTK_MESSAGE_INFO,
      request.buttons == DialogButtons::OkCancel ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s",
      request.message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), request.title.c_str());
  g_signal_connect_data(dialog, "response", G_CALLBACK(on_response), new SharedAnswer(pending),
                        free_answer, GConnectFlags{});
  // Return answers OK, as on a Windows task dialog, whose first button is the default: GTK would
  // otherwise focus Cancel, and Return activates the focused button.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  gtk_window_present(GTK_WINDOW(dialog));
  gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK));
}

}  // namespace

bool show_message_dialog_and_wait(const MessageDialog& dialog) {
  if (on_main_loop_thread()) return false;
  auto pending = std::make_shared<DialogAnswer>();
  std::future<bool> answer = pending->future();
  run_on_main_loop([dialog, pending = std::move(pending)] { present(dialog, pending); });
  return answer.get();
}

}  // namespace veltrano::gtk
