// The desktop framework on GTK 4 and WebKitGTK 6: display, application, web runtime and event
// loop.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <functional>
#include <memory>
#include <string>

#include "gobject_ptr.h"
#include "platform/platform.h"

namespace veltrano::gtk {

class GtkApp;

class GtkFramework final : public Framework {
 public:
  // `program_path` (argv[0]) is the only part of the command line that reaches GTK.
  explicit GtkFramework(std::string program_path);
  ~GtkFramework() override;

  Result<void> build() override;
  std::optional<std::filesystem::path> local_data_folder() const override;
  Result<std::unique_ptr<InstanceLock>> instance_lock(
      const std::filesystem::path& profile_folder) override;
  int run(std::function<void(const AppHandle&)> setup) override;

 private:
  static void on_activate(GApplication* application, gpointer self);

  std::string program_path_;
  GObjectPtr<GtkApplication> application_;
  GObjectPtr<WebKitWebContext> context_;
  std::shared_ptr<GtkApp> app_;
  std::function<void(const AppHandle&)> setup_;
};

}  // namespace veltrano::gtk
