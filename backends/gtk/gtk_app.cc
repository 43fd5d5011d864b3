/*
 * Implements the application object on top of GTK: menus, folders, windows, monitors, dialogs and
 * exit. Callbacks handed to menus and windows hold weak references to the app and do nothing once
 * it is gone. Windows enter windows_ when created and leave it through their close callback, and
 * find_window looks them up there. An exit request is passed to the main loop instead of being
 * carried out in the caller.
 */
#include "gtk_app.h"

#include <algorithm>
#include <utility>

#include "gtk_window.h"
#include "main_loop_dispatch.h"
#include "menu_model.h"
#include "message_dialog.h"
#include "opener.h"
#include "platform/detached_thread.h"

namespace veltrano::gtk {

GtkApp::GtkApp(GtkApplication* application, WebKitWebContext* context)
    : application_(application), context_(context) {}

Result<void> GtkApp::set_menu(const MenuBar& bar) {
  // The actions may outlive this handle's last outside owner; a weak reference cannot dangle.
  return install_menu_bar(application_, bar, [weak = weak_from_this()](std::string_view id) {
    // The listener is looked up when an item is activated, so set_menu_listener may be called
    // before or after set_menu, and a later listener replaces the earlier one.
    if (auto self = weak.lock(); self && self->menu_listener_) self->menu_listener_(id);
  });
}

void GtkApp::set_menu_listener(std::function<void(std::string_view id)> listener) {
  menu_listener_ = std::move(listener);
}

std::optional<std::filesystem::path> user_data_folder() {
  // $XDG_DATA_HOME, else ~/.local/share.
  const char* folder = g_get_user_data_dir();
  // An empty path would make later joins relative to the working directory, so it is reported as
  // no folder.
  if (folder == nullptr || *folder == '\0') return std::nullopt;
  return std::filesystem::path(folder);
}

std::optional<std::filesystem::path> GtkApp::local_data_folder() const {
  return user_data_folder();
}

std::optional<std::filesystem::path> GtkApp::download_folder() const {
  const char* home = g_get_home_dir();
  if (home == nullptr || *home == '\0') return std::nullopt;
  // Unconfigured, or set to the home folder itself, which is how xdg-user-dirs marks a folder
  // the user does not want: then its default name in the home folder.
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  // The comparison works on the text of the paths and does not resolve symbolic links. With home
  // /home/user, a configured /home//user normalises to the same path, and the result is
  // /home/user/Downloads. The folder is not created or checked for existence here.
  if (folder == nullptr || *folder == '\0' ||
      std::filesystem::path(folder).lexically_normal() ==
          std::filesystem::path(home).lexically_normal()) {
    return std::filesystem::path(home) / "Downloads";
  }
  return std::filesystem::path(folder);
}

Result<std::shared_ptr<Window>> GtkApp::create_window(const WindowSettings& settings,
                                                      WebViewHandlers handlers) {
  // Runs when the window closes and drops it from windows_, after which find_window no longer
  // returns it.
  auto on_closed = [weak = weak_from_this()](const Window& window) {
    if (auto self = weak.lock()) self->windows_.remove(window);
  };
  auto opened = GtkWebWindow::open(application_, context_, settings, std::move(handlers),
                                   std::move(on_closed));
  // A window that failed to open returns its error before windows_ is touched.
  if (!opened) return opened.error();
  std::shared_ptr<GtkWebWindow> window = *std::move(opened);
  windows_.add(window);
  return std::shared_ptr<Window>(window);
}

std::vector<Rect> GtkApp::work_areas() const {
  // GTK 4 tells each monitor's area, not the part that panels leave free.
  std::vector<Rect> areas;
  // The origins share one coordinate space: two 1920 by 1080 monitors side by side give rectangles
  // at x 0 and x 1920.
  GListModel* monitors = gdk_display_get_monitors(gdk_display_get_default());
  for (guint i = 0; i < g_list_model_get_n_items(monitors); ++i) {
    auto* monitor = GDK_MONITOR(g_list_model_get_item(monitors, i));
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);
    // g_list_model_get_item returns a reference of its own, which is given back once the geometry
    // is copied out.
    g_object_unref(monitor);
    areas.push_back(
        Rect{.x = geometry.x, .y = geometry.y, .width = geometry.width, .height = geometry.height});
  }
  return areas;
}

std::shared_ptr<Window> GtkApp::find_window(std::string_view label) const {
  return windows_.find(label);
}

bool GtkApp::show_message_dialog(const MessageDialog& dialog) {
  return show_message_dialog_and_wait(dialog);
}

bool GtkApp::open_with_default_handler(std::string_view url) { return launch_default_handler(url); }

void GtkApp::request_exit(int code) {
  // g_application_quit carries no exit status, so the code is stored first, ahead of the queued
  // quit. If called twice, the later code replaces the earlier.
  exit_code_.store(code);
  // Captures the application pointer by value, so the queued call does not depend on this object.
  run_on_main_loop(
      [application = application_] { g_application_quit(G_APPLICATION(application)); });
}

bool GtkApp::start_thread(std::function<void()> body, std::size_t stack_size) {
  // The caller learns only whether the thread started; the body runs detached, so there is nothing
  // to join.
  return start_detached_thread(std::move(body), stack_size).has_value();
}

}  // namespace veltrano::gtk
