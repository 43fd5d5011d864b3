// The profile's lock on Windows: a named shared-memory object in the session's namespace, which
// the system removes when the last process holding it ends, a crash included. Its creator holds
// the profile and records in it the message window that later launches find it by.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace veltrano::win32 {

class Win32InstanceLock final : public InstanceLock {
 public:
  static Result<std::unique_ptr<InstanceLock>> create(const std::filesystem::path& profile_folder);
  explicit Win32InstanceLock(std::wstring name);
  ~Win32InstanceLock() override;
  Win32InstanceLock(const Win32InstanceLock&) = delete;
  Win32InstanceLock& operator=(const Win32InstanceLock&) = delete;

  Result<InstanceClaim> try_claim() override;
  bool ask_holder_to_show() override;
  // Makes the message window on the calling thread, the window thread.
  void serve(std::function<void(std::string_view activation)> show) override;

 private:
  struct Holder;
  static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void release();

  const std::wstring name_;
  HANDLE mapping_ = nullptr;
  Holder* holder_ = nullptr;  // the mapping's view
  bool claimed_ = false;
  HWND window_ = nullptr;
  std::function<void(std::string_view activation)> show_;
};

}  // namespace veltrano::win32
