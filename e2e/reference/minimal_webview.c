// The smallest WebKitGTK program that shows one page: the benchmark's baseline for what a window
// with a web view costs on this platform. Once the page has finished loading, the window takes the
// page's title, so that a watcher can tell from outside when that happened.
//
//   minimal_webview URL
#include <gtk/gtk.h>
#include <webkit/webkit.h>

// The engine may report the title after the load has finished, so both changes are followed.
static void show_title_once_loaded(WebKitWebView* view, GParamSpec* pspec, gpointer window) {
  (void)pspec;
  const char* title = webkit_web_view_get_title(view);
  if (!webkit_web_view_is_loading(view) && title != NULL) {
    gtk_window_set_title(GTK_WINDOW(window), title);
  }
}

static void activate(GtkApplication* app, gpointer url) {
  GtkWidget* window = gtk_application_window_new(app);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 840);
  GtkWidget* view = webkit_web_view_new();
  g_signal_connect(view, "notify::title", G_CALLBACK(show_title_once_loaded), window);
  g_signal_connect(view, "notify::is-loading", G_CALLBACK(show_title_once_loaded), window);
  gtk_window_set_child(GTK_WINDOW(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url);
  gtk_window_present(GTK_WINDOW(window));
}

int main(int argc, char** argv) {
  if (argc != 2) {
    g_printerr("usage: %s URL\n", argv[0]);
    return 2;
  }
  GtkApplication* app = gtk_application_new(NULL, G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(activate), argv[1]);
  char* no_arguments[] = {argv[0], NULL};
  int status = g_application_run(G_APPLICATION(app), 1, no_arguments);
  g_object_unref(app);
  return status;
}
