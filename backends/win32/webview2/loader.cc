#include "webview2/loader.h"

#include <filesystem>
#include <string>

#include "system_error.h"
#include "utf.h"

namespace veltrano::win32::webview2 {
namespace {

std::filesystem::path executable_path() {
  std::wstring buffer(MAX_PATH, L'\0');
  while (true) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return std::filesystem::path(buffer.substr(0, length));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::variant<CreateEnvironmentFunction, Error> load_environment_factory() {
  const std::filesystem::path executable = executable_path();
  if (executable.empty()) {
    return Error{"cannot resolve the executable's folder: " + describe_error(GetLastError())};
  }
  const std::filesystem::path loader = executable.parent_path() / L"WebView2Loader.dll";
  HMODULE module = LoadLibraryExW(loader.c_str(), nullptr,
                                  LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module) {
    return Error{"cannot load the WebView2 loader " + to_utf8(loader.native()) + ": " +
                 describe_error(GetLastError())};
  }
  auto factory = reinterpret_cast<CreateEnvironmentFunction>(
      reinterpret_cast<void*>(GetProcAddress(module, kCreateEnvironmentExport)));
  if (!factory) {
    return Error{to_utf8(loader.native()) + " does not export " + kCreateEnvironmentExport};
  }
  return factory;
}

}  // namespace veltrano::win32::webview2
