#include "message_dialog.h"

#include <gtk/gtk.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "gobject_ptr.h"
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

// Below the message, in a label of its own: GTK's secondary text would turn the message into a
// bold heading on one long line. An address has no spaces, so it breaks anywhere.
void add_detail(GtkMessageDialog* dialog, const std::string& detail) {
  GtkWidget* label = gtk_label_new(detail.c_str());
  gtk_label_set_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_wrap_mode(GTK_LABEL(label), PANGO_WRAP_CHAR);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
  gtk_widget_add_css_class(label, "dim-label");
  gtk_box_append(GTK_BOX(gtk_message_dialog_get_message_area(dialog)), label);
}

// OK stays insensitive (no key, click or mnemonic chooses it) until the delay has passed. The
// timer holds the button, which may outlive its dialog.
void hold_ok_back(GtkDialog* dialog, std::chrono::milliseconds delay) {
  GtkWidget* ok = gtk_dialog_get_widget_for_response(dialog, GTK_RESPONSE_OK);
  gtk_widget_set_sensitive(ok, FALSE);
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()),
      [](gpointer button) {
        gtk_widget_set_sensitive(GTK_WIDGET(button), TRUE);
        return G_SOURCE_REMOVE;
      },
      g_object_ref(ok), g_object_unref);
}

void present(const MessageDialog& request, const SharedAnswer& pending) {
  // No parent and no modal flag: the main window keeps painting and taking input meanwhile.
  // GTK 4 message dialogs draw no icon; the information type is still what they announce.
  GtkWidget* dialog = gtk_message_dialog_new(
      nullptr, GtkDialogFlags{}, GTK_MESSAGE_INFO,
      request.buttons == DialogButtons::OkCancel ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s",
      request.message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), request.title.c_str());
  if (!request.detail.empty()) add_detail(GTK_MESSAGE_DIALOG(dialog), request.detail);
  g_signal_connect_data(dialog, "response", G_CALLBACK(on_response), give_to_glib(pending),
                        freed_with_closure<SharedAnswer>, GConnectFlags{});
  // The default button has the focus, so Return and space answer it, as on a Windows task
  // dialog.
  const int default_response =
      request.default_button == DialogButton::Cancel ? GTK_RESPONSE_CANCEL : GTK_RESPONSE_OK;
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), default_response);
  if (request.ok_delay.count() > 0) hold_ok_back(GTK_DIALOG(dialog), request.ok_delay);
  gtk_window_present(GTK_WINDOW(dialog));
  gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), default_response));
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
