#include "print_key.h"

#include "control_key.h"
#include "gobject_ptr.h"
#include "main_loop_dispatch.h"

namespace veltrano::gtk {
namespace {

struct PrintKey {
  GtkWindow* window;
  WebKitWebView* view;
  bool (*allowed)(gpointer);
  gpointer data;
};

gboolean on_key_pressed(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state,
                        gpointer key) {
  if (!is_control_key(keyval, state, GDK_KEY_p, GDK_KEY_P)) return FALSE;
  const auto* print = static_cast<const PrintKey*>(key);
  if (print->allowed(print->data)) {
    // The dialog runs a loop of its own until it is answered: not inside this key event. The
    // view is held until then; a window destroyed meanwhile prints nothing.
    g_object_ref(print->view);
    run_on_main_loop([window = print->window, view = print->view] {
      const auto held = adopt(view);
      if (!gtk_widget_get_root(GTK_WIDGET(view))) return;
      const auto operation = adopt(webkit_print_operation_new(view));
      webkit_print_operation_run_dialog(operation.get(), window);
    });
  }
  return TRUE;  // the keys are the client's either way, not the page's
}

}  // namespace

void attach_print_key(GtkWindow* window, WebKitWebView* view, bool (*allowed)(gpointer),
                      gpointer data) {
  PrintKey* key = &attach_to(window, "veltrano-print-key", PrintKey{window, view, allowed, data});
  GtkEventController* keys = gtk_event_controller_key_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  g_signal_connect(keys, "key-pressed", G_CALLBACK(on_key_pressed), key);
  gtk_widget_add_controller(GTK_WIDGET(window), keys);
}

}  // namespace veltrano::gtk
