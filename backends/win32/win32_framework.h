// The Framework of the Win32 backend: COM for the window thread (display scaling is set by the
// entry point, before anything else), the window thread's dispatcher, and the message loop that
// the setup hook starts.
#pragma once

#include <windows.h>

#include <memory>

#include "platform/platform.h"
#include "ui_thread.h"
#include "win32_app.h"

namespace veltrano::win32 {

class Win32Framework final : public Framework {
 public:
  Win32Framework() = default;
  // Undoes what build() set up on this thread: the message hook and COM.
  ~Win32Framework() override;
  Win32Framework(const Win32Framework&) = delete;
  Win32Framework& operator=(const Win32Framework&) = delete;

  Result<void> build() override;
  std::optional<std::filesystem::path> local_data_folder() const override;
  Result<std::unique_ptr<InstanceLock>> instance_lock(
      const std::filesystem::path& profile_folder) override;
  int run(std::function<void(const AppHandle&)> setup) override;

 private:
  bool com_initialised_ = false;
  HHOOK modal_loop_hook_ = nullptr;
  std::shared_ptr<UiThread> ui_;
  std::shared_ptr<Win32App> app_;
};

}  // namespace veltrano::win32
