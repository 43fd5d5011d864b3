#include "gtk_framework.h"

#include <utility>

#include "gtk_app.h"
#include "renderer_choice.h"
#include "single_instance.h"
#include "veltrano/config/app_settings.h"
#include "web_engine.h"

namespace veltrano::gtk {

GtkFramework::GtkFramework(std::string program_path) : program_path_(std::move(program_path)) {}

GtkFramework::~GtkFramework() = default;

Result<void> GtkFramework::build() {
  if (!gtk_init_check())
    return Error{"cannot open the display (is DISPLAY or WAYLAND_DISPLAY set?)"};
  keep_scroll_bars_still();
  // Non-unique: the profile's own lock keeps to one client in every session, with a session bus
  // or without, so GApplication negotiates nothing on the bus.
  application_ = adopt(
      gtk_application_new(std::string(config::kIdentifier).c_str(), G_APPLICATION_NON_UNIQUE));
  context_ = create_web_context();
  app_ = std::make_shared<GtkApp>(application_.get(), context_.get());
  return {};
}

std::optional<std::filesystem::path> GtkFramework::local_data_folder() const {
  return user_data_folder();
}

Result<std::unique_ptr<InstanceLock>> GtkFramework::instance_lock(
    const std::filesystem::path& profile_folder) {
  return GtkInstanceLock::create(profile_folder);
}

int GtkFramework::run(std::function<void(const AppHandle&)> setup) {
  setup_ = std::move(setup);
  g_signal_connect(application_.get(), "activate", G_CALLBACK(on_activate), this);
  char* argv[] = {program_path_.data(), nullptr};
  const int status = g_application_run(G_APPLICATION(application_.get()), 1, argv);
  // A quit leaves the windows; they close now as when the user closes them.
  while (GList* windows = gtk_application_get_windows(application_.get())) {
    gtk_window_close(GTK_WINDOW(windows->data));
    if (gtk_application_get_windows(application_.get()) == windows) {
      gtk_window_destroy(GTK_WINDOW(windows->data));
    }
  }
  return status != 0 ? status : app_->exit_code();
}

void GtkFramework::on_activate(GApplication*, gpointer data) {
  auto* self = static_cast<GtkFramework*>(data);
  // A non-unique application is activated once, when its loop starts; the setup runs then.
  if (auto setup = std::exchange(self->setup_, nullptr)) setup(self->app_);
}

}  // namespace veltrano::gtk
