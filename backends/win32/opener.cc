#include "opener.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include "utf.h"

namespace veltrano::win32 {

bool open_with_default_handler(std::string_view url) {
  // Handlers may be shell extensions that need COM on the calling thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::wstring target = to_utf16(url);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // NOASYNC: return only once the launch is handed over, the thread may end right after.
  // FLAG_NO_UI: a failure is reported to the caller, who shows the shell's own notice.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpFile = target.c_str();
  info.nShow = SW_SHOWNORMAL;
  const bool launched = !target.empty() && ShellExecuteExW(&info);
  if (SUCCEEDED(com)) CoUninitialize();
  return launched;
}

}  // namespace veltrano::win32
