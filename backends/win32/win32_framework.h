// The Framework of the Win32 backend: COM for the window thread (display scaling is set by the
// entry point, before anything else), the window thread's dispatcher, and the message loop that
// the setup hook starts.
#pragma once

#include <memory>

#include "platform/platform.h"
#include "ui_thread.h"
#include "win32_app.h"

namespace veltrano::win32 {

class Win32Framework final : public Framework {
 public:
  Status build() override;
  int run(std::function<void(const AppHandle&)> setup) override;

 private:
  std::shared_ptr<UiThread> ui_;
  std::shared_ptr<Win32App> app_;
};

}  // namespace veltrano::win32
