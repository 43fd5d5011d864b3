#include "single_instance.h"

#include <utility>

#include "platform/instance_name.h"
#include "system_error.h"
#include "utf.h"
#include "window_class.h"

namespace veltrano::win32 {
namespace {

constexpr wchar_t kClassName[] = L"VeltranoInstance";
// WM_COPYDATA's tag for a later launch's request, and the holder's answer to it.
constexpr ULONG_PTR kShowRequest = 0x56454c54;  // "VELT"
constexpr LRESULT kShown = 0x53484f57;          // "SHOW"
constexpr UINT kAnswerWaitMs = 5000;

}  // namespace

// What the holder publishes in the shared memory. The window is written last and read first: a
// launch that finds none yet asks again later.
struct Win32InstanceLock::Holder {
  volatile LONG64 window;
  DWORD process;
};

Result<std::unique_ptr<InstanceLock>> Win32InstanceLock::create(
    const std::filesystem::path& profile_folder) {
  // "Local\": one namespace per logon session, so one client per user and profile.
  return std::unique_ptr<InstanceLock>(
      std::make_unique<Win32InstanceLock>(L"Local\\" + to_utf16(instance_name(profile_folder))));
}

Win32InstanceLock::Win32InstanceLock(std::wstring name) : name_(std::move(name)) {}

Win32InstanceLock::~Win32InstanceLock() {
  if (window_) DestroyWindow(window_);
  release();
}

void Win32InstanceLock::release() {
  if (holder_) UnmapViewOfFile(holder_);
  if (mapping_) CloseHandle(mapping_);
  holder_ = nullptr;
  mapping_ = nullptr;
}

Result<InstanceClaim> Win32InstanceLock::try_claim() {
  release();
  mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Holder),
                                name_.c_str());
  const DWORD created = GetLastError();
  if (!mapping_) return Error{"cannot create " + to_utf8(name_) + ": " + describe_error(created)};
  holder_ =
      static_cast<Holder*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Holder)));
  if (!holder_) {
    const DWORD error = GetLastError();
    release();
    return Error{"cannot map " + to_utf8(name_) + ": " + describe_error(error)};
  }
  if (created == ERROR_ALREADY_EXISTS) return InstanceClaim::HeldElsewhere;
  claimed_ = true;
  holder_->process = GetCurrentProcessId();
  return InstanceClaim::Claimed;
}

bool Win32InstanceLock::ask_holder_to_show() {
  if (claimed_ || !holder_) return false;
  const auto window = reinterpret_cast<HWND>(
      static_cast<LONG_PTR>(InterlockedCompareExchange64(&holder_->window, 0, 0)));
  const DWORD process = holder_->process;
  // Let go of the object at once: a holder that has ended leaves it to the next attempt.
  release();
  DWORD owner = 0;
  if (!window || GetWindowThreadProcessId(window, &owner) == 0 || owner != process) return false;
  // The holder may take the foreground only if this launch, which has it, allows it to.
  AllowSetForegroundWindow(process);
  COPYDATASTRUCT request{.dwData = kShowRequest, .cbData = 0, .lpData = nullptr};
  DWORD_PTR answer = 0;
  return SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&request),
                             SMTO_ABORTIFHUNG | SMTO_BLOCK, kAnswerWaitMs, &answer) != 0 &&
         static_cast<LRESULT>(answer) == kShown;
}

void Win32InstanceLock::serve(std::function<void(std::string_view activation)> show) {
  if (!claimed_ || window_) return;
  show_ = std::move(show);
  if (!register_hidden_window_class(kClassName, window_proc)) return;
  window_ = CreateWindowExW(0, kClassName, name_.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  if (!window_) return;  // later launches then find no holder and end start-up
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  InterlockedExchange64(&holder_->window, static_cast<LONG64>(reinterpret_cast<LONG_PTR>(window_)));
}

LRESULT CALLBACK Win32InstanceLock::window_proc(HWND window, UINT message, WPARAM wparam,
                                                LPARAM lparam) {
  if (message == WM_COPYDATA) {
    const auto* request = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
    auto* self = reinterpret_cast<Win32InstanceLock*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && request && request->dwData == kShowRequest && request->cbData == 0) {
      try {
        if (self->show_) self->show_({});
      } catch (...) {  // never across the window procedure
      }
      return kShown;
    }
    return FALSE;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace veltrano::win32
