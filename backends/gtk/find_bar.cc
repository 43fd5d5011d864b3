/*
 * Lays a search bar over the web view and drives WebKit's find controller from it. with_find_bar
 * builds the widgets and attaches one FindBar to the view; every signal handler gets that struct
 * as its user data. Text changes run search, whose outcome comes back through the controller's
 * signals and is written to the count label. Showing and hiding go through open_bar and close_bar,
 * which also move the keyboard focus.
 */
#include "find_bar.h"

#include <string>

#include "control_key.h"
#include "gobject_ptr.h"
#include "main/find_in_page.h"

namespace veltrano::gtk {
namespace {

// Wrapping lets next and previous carry on from the other end of the page.
constexpr auto kOptions =
    static_cast<guint32>(WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND);

// The bar's parts; freed with the bar.
struct FindBar {
  GtkWidget* bar;
  GtkWidget* entry;
  GtkWidget* count;
  WebKitWebView* view;
  WebKitFindController* finder;
};

// Starts two separate operations for the field's text: one highlights the matches and selects one,
// the other counts them. Neither result is ready on return; on_counted or on_failed fills the
// label later.
void search(FindBar& find) {
  const char* text = gtk_editable_get_text(GTK_EDITABLE(find.entry));
  // An empty field ends the search and clears the label, which keeps "nothing asked" distinct from
  // the zero-match text that on_failed shows.
  if (text == nullptr || *text == '\0') {
    webkit_find_controller_search_finish(find.finder);
    gtk_label_set_text(GTK_LABEL(find.count), "");
    return;
  }
  webkit_find_controller_search(find.finder, text, kOptions, kFindMatchLimit);
  webkit_find_controller_count_matches(find.finder, text, kOptions, kFindMatchLimit);
}

void open_bar(FindBar& find) {
  gtk_widget_set_visible(find.bar, TRUE);
  gtk_widget_grab_focus(find.entry);
  // The text of the last search stays in the field; selecting it lets typing replace it.
  gtk_editable_select_region(GTK_EDITABLE(find.entry), 0, -1);
  // Reopening with the old text raises no change signal, so the search that close_bar ended is
  // started again here.
  search(find);
}

// Finishing the search removes its highlights from the page. The field keeps its text for the next
// open_bar.
void close_bar(FindBar& find) {
  webkit_find_controller_search_finish(find.finder);
  gtk_widget_set_visible(find.bar, FALSE);
  gtk_widget_grab_focus(GTK_WIDGET(find.view));
}

void on_changed(GtkSearchEntry*, gpointer find) { search(*static_cast<FindBar*>(find)); }

void on_activate(GtkSearchEntry*, gpointer find) {
  webkit_find_controller_search_next(static_cast<FindBar*>(find)->finder);
}

void on_previous(GtkSearchEntry*, gpointer find) {
  webkit_find_controller_search_previous(static_cast<FindBar*>(find)->finder);
}

// GtkSearchEntry raises next-match and previous-match from its own key bindings, Ctrl+G and
// Ctrl+Shift+G, apart from Enter.
void on_next(GtkSearchEntry*, gpointer find) {
  webkit_find_controller_search_next(static_cast<FindBar*>(find)->finder);
}

void on_stop(GtkSearchEntry*, gpointer find) { close_bar(*static_cast<FindBar*>(find)); }

void on_close_clicked(GtkButton*, gpointer find) { close_bar(*static_cast<FindBar*>(find)); }

void on_counted(WebKitFindController*, guint matches, gpointer find) {
  gtk_label_set_text(GTK_LABEL(static_cast<FindBar*>(find)->count),
                     match_count_text(matches).c_str());
}

void on_failed(WebKitFindController*, gpointer find) {
  gtk_label_set_text(GTK_LABEL(static_cast<FindBar*>(find)->count), match_count_text(0).c_str());
}

// Returning TRUE stops the key here, so Shift+Enter does not also reach the field and raise
// activate, which would step forwards again.
gboolean on_entry_key(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state,
                      gpointer find) {
  // Shift+Enter: the field's own Enter goes forwards.
  if ((keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter) && (state & GDK_SHIFT_MASK) != 0) {
    webkit_find_controller_search_previous(static_cast<FindBar*>(find)->finder);
    return TRUE;
  }
  return FALSE;
}

gboolean on_window_key(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state,
                       gpointer find) {
  // Other keys travel on to the focused widget. Ctrl+Shift+F is among them, since is_control_key
  // refuses any extra modifier.
  if (!is_control_key(keyval, state, GDK_KEY_f, GDK_KEY_F)) return FALSE;
  // With the bar already open, this focuses the field again and selects its text.
  open_bar(*static_cast<FindBar*>(find));
  return TRUE;
}

}  // namespace

GtkWidget* with_find_bar(GtkWindow* window, WebKitWebView* view) {
  GtkWidget* overlay = gtk_overlay_new();
  // The view is the overlay's main child and sets its size; the bar floats above, so showing it
  // does not shift the page.
  gtk_overlay_set_child(GTK_OVERLAY(overlay), GTK_WIDGET(view));

  GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_widget_add_css_class(bar, "toolbar");
  gtk_widget_add_css_class(bar, "osd");
  gtk_widget_set_halign(bar, GTK_ALIGN_END);
  gtk_widget_set_valign(bar, GTK_ALIGN_START);
  gtk_widget_set_margin_top(bar, 6);
  gtk_widget_set_margin_end(bar, 12);
  GtkWidget* entry = gtk_search_entry_new();
  // The string copy supplies the terminating null that the C call needs; the last nullptr ends the
  // property list.
  g_object_set(entry, "placeholder-text", std::string(kFindPlaceholder).c_str(), nullptr);
  gtk_widget_set_size_request(entry, 220, -1);
  GtkWidget* count = gtk_label_new("");
  // A fixed minimum width keeps the bar from resizing as short count texts come and go.
  gtk_widget_set_size_request(count, 110, -1);
  GtkWidget* close = gtk_button_new_from_icon_name("window-close-symbolic");
  gtk_widget_set_tooltip_text(close, std::string(kFindCloseTooltip).c_str());
  gtk_button_set_has_frame(GTK_BUTTON(close), FALSE);
  gtk_box_append(GTK_BOX(bar), entry);
  gtk_box_append(GTK_BOX(bar), count);
  gtk_box_append(GTK_BOX(bar), close);
  gtk_widget_set_visible(bar, FALSE);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), bar);

  // Freed with the view, whose find controller raises the signals below.
  FindBar* find =
      &attach_to(view, "veltrano-find-bar",
                 FindBar{bar, entry, count, view, webkit_web_view_get_find_controller(view)});
  g_signal_connect(entry, "search-changed", G_CALLBACK(on_changed), find);
  g_signal_connect(entry, "activate", G_CALLBACK(on_activate), find);
  g_signal_connect(entry, "next-match", G_CALLBACK(on_next), find);
  g_signal_connect(entry, "previous-match", G_CALLBACK(on_previous), find);
  g_signal_connect(entry, "stop-search", G_CALLBACK(on_stop), find);
  g_signal_connect(close, "clicked", G_CALLBACK(on_close_clicked), find);
  g_signal_connect(find->finder, "counted-matches", G_CALLBACK(on_counted), find);
  g_signal_connect(find->finder, "failed-to-find-text", G_CALLBACK(on_failed), find);
  GtkEventController* entry_keys = gtk_event_controller_key_new();
  // In the capture phase the controller sees the key before the text widget inside the search
  // entry can consume Enter.
  gtk_event_controller_set_propagation_phase(entry_keys, GTK_PHASE_CAPTURE);
  g_signal_connect(entry_keys, "key-pressed", G_CALLBACK(on_entry_key), find);
  gtk_widget_add_controller(entry, entry_keys);

  // Before the page: Ctrl+F is the client's, as in a browser.
  GtkEventController* keys = gtk_event_controller_key_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  g_signal_connect(keys, "key-pressed", G_CALLBACK(on_window_key), find);
  // Adding a controller to a widget hands over its reference, so neither controller is
  // unreferenced here.
  gtk_widget_add_controller(GTK_WIDGET(window), keys);
  return overlay;
}

}  // namespace veltrano::gtk
