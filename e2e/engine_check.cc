// The web engine's part of keeping top-level navigations in check, tried on the engine that is
// installed: the client's own rule list and settings on a web view that loads the page named on
// the command line. That page loads a frame of another site and, once it has loaded, sends the
// top-level document to a third host. The program prints how the engine reports that load's
// failure and ends; the end-to-end test checks the report and that nothing reached the host.
//
//   engine_check <page URL> <folder for the compiled rule list>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>

#include "top_level_navigation.h"

namespace {

int status = 1;

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, gpointer loop) {
  std::printf("load-failed %s %d %s\n", g_quark_to_string(error->domain), error->code,
              uri != nullptr ? uri : "(none)");
  std::printf("refused by policy: %s\n", veltrano::gtk::refused_by_policy(error) ? "yes" : "no");
  std::printf("blocked by the content blocker: %s\n",
              veltrano::gtk::refused_by_policy(error) &&
                      error->code == veltrano::gtk::kBlockedByContentBlocker
                  ? "yes"
                  : "no");
  status = 0;
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || !gtk_init_check()) {
    std::fprintf(stderr, "usage: engine_check <page URL> <folder> (with a display)\n");
    return 2;
  }
  auto filter = veltrano::gtk::TopLevelDocumentFilter::compile(std::filesystem::path(argv[2]));
  if (!filter) {
    std::fprintf(stderr, "%s\n", filter.error().text.c_str());
    return 2;
  }
  WebKitSettings* settings = webkit_settings_new();
  if (const veltrano::Result<void> set = veltrano::gtk::set_navigation_features(settings); !set) {
    std::fprintf(stderr, "%s\n", set.error().text.c_str());
    return 2;
  }
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings, nullptr));
  g_object_unref(settings);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), loop);
  g_timeout_add_seconds(
      30,
      [](gpointer data) {
        std::printf("no load failed within 30 s\n");
        g_main_loop_quit(static_cast<GMainLoop*>(data));
        return G_SOURCE_REMOVE;
      },
      loop);
  GtkWidget* window = gtk_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
  gtk_window_present(GTK_WINDOW(window));
  filter->install(view,
                  [view, page = std::string(argv[1])](const veltrano::Result<void>& installed) {
                    if (!installed) {
                      std::fprintf(stderr, "%s\n", installed.error().text.c_str());
                      std::exit(2);
                    }
                    webkit_web_view_load_uri(view, page.c_str());
                  });
  g_main_loop_run(loop);
  std::fflush(stdout);
  return status;
}
