#include "webview2/loader.h"

#include <shlobj.h>

#include <filesystem>
#include <string>
#include <vector>

#include "known_folder.h"
#include "system_error.h"
#include "utf.h"
#include "webview2/environment_options.h"
#include "webview2/installed_runtime.h"

namespace veltrano::win32::webview2 {
namespace {

// The channels in Microsoft's order of search, by their application ids with Microsoft's
// updater and the folders under which they keep their versions.
struct Channel {
  const wchar_t* application_id;
  const wchar_t* versions_folder;
  const char* product;
};
constexpr Channel kChannels[] = {
    {L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}", L"Microsoft\\EdgeWebView\\Application", ""},
    {L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}", L"Microsoft\\Edge Beta\\Application",
     "Microsoft Edge Beta"},
    {L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}", L"Microsoft\\Edge Dev\\Application",
     "Microsoft Edge Dev"},
    {L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}", L"Microsoft\\Edge SxS\\Application",
     "Microsoft Edge Canary"},
};

// The runtime's client DLL must match this process's architecture.
#if defined(__aarch64__) || defined(_M_ARM64)
constexpr wchar_t kArchitecture[] = L"arm64";
#elif defined(__x86_64__) || defined(_M_X64)
constexpr wchar_t kArchitecture[] = L"x64";
#else
constexpr wchar_t kArchitecture[] = L"x86";
#endif

// Grows the buffer until the path fits, from 260 characters to 520, 1040 and so on. A returned
// length equal to the buffer size means that the path was cut off. An empty path means that the
// call failed.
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

// Yields null when the export is absent. The cast checks nothing, so Function must match the
// export's real signature.
template <typename Function>
Function find_export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The path must be absolute for these flags. The DLL's own dependencies are then searched for only
// in its folder and in System32, not in the current directory or PATH.
HMODULE load_by_full_path(const std::wstring& path) {
  return LoadLibraryExW(path.c_str(), nullptr,
                        LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// A REG_SZ value, empty when the key or the value is absent or of another type. The updater
// registers under the 32-bit view of the machine's software (WOW6432Node on 64-bit Windows);
// the user's software is the same in both views.
std::wstring registry_text(HKEY root, const wchar_t* key_path, const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, key_path, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) {
    return {};
  }
  std::wstring value;
  DWORD size = 0;
  LSTATUS status = RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, nullptr, &size);
  // The first call only asks for the size. If the value grows before the second call, that reports
  // ERROR_MORE_DATA with the new size and the loop tries again.
  while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
    // Sizes are in bytes and include the terminator: "1.0" reports 8, which gives 4 characters
    // plus one spare.
    value.resize(size / sizeof(wchar_t) + 1);
    size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    status = RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, value.data(), &size);
    if (status == ERROR_SUCCESS) {
      // Cuts the string at its terminator, which would otherwise stay in the text and break
      // version parsing.
      value.resize(wcsnlen(value.c_str(), value.size()));
      break;
    }
  }
  if (status != ERROR_SUCCESS) value.clear();
  RegCloseKey(key);
  return value;
}

RuntimeRegistration registration(HKEY root, REFKNOWNFOLDERID install_root, const Channel& channel) {
  const std::wstring clients =
      std::wstring(L"SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\") + channel.application_id;
  const std::wstring client_state =
      std::wstring(L"SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\") + channel.application_id;
  const auto base = known_folder(install_root);
  return RuntimeRegistration{
      .version = registry_text(root, clients.c_str(), L"pv"),
      .version_folder = registry_text(root, client_state.c_str(), L"EBWebView"),
      .application_folder = base ? (*base / channel.versions_folder).native() : std::wstring(),
      .product = channel.product,
  };
}

std::variant<InstalledRuntime, MissingRuntime> locate_installed_runtime() {
  // Channel by channel; in each, per machine first, then per user, as Microsoft's loader searches.
  std::vector<RuntimeRegistration> registrations;
  for (const Channel& channel : kChannels) {
    registrations.push_back(registration(HKEY_LOCAL_MACHINE, FOLDERID_ProgramFilesX86, channel));
    registrations.push_back(registration(HKEY_CURRENT_USER, FOLDERID_LocalAppData, channel));
  }
  return choose_installed_runtime(registrations, kArchitecture, [](const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  });
}

Result<EnvironmentFactory> load_installed_runtime(const InstalledRuntime& runtime) {
  const std::wstring& dll = runtime.client_dll;
  HMODULE module = load_by_full_path(dll);
  if (!module) {
    return Error{"cannot load the WebView2 runtime's " + to_utf8(dll) + ": " +
                 describe_error(GetLastError())};
  }
  const auto create =
      find_export<CreateRuntimeEnvironmentFunction>(module, kCreateRuntimeEnvironmentExport);
  if (!create) return Error{to_utf8(dll) + " does not export " + kCreateRuntimeEnvironmentExport};
  return EnvironmentFactory::from_runtime(create);
}

}  // namespace

EnvironmentFactory EnvironmentFactory::from_loader(CreateEnvironmentFunction create) {
  EnvironmentFactory factory;
  factory.loader_ = create;
  return factory;
}

// Leaves loader_ unset, which create relies on: it tests loader_ first and otherwise calls
// runtime_.
EnvironmentFactory EnvironmentFactory::from_runtime(CreateRuntimeEnvironmentFunction create) {
  EnvironmentFactory factory;
  factory.runtime_ = create;
  return factory;
}

HRESULT EnvironmentFactory::create(
    PCWSTR user_data_folder,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) const {
  const auto options = make_environment_options();
  if (loader_) return loader_(nullptr, user_data_folder, options.Get(), handler);
  // Forwarded to a runtime already running on the folder, as the loader does.
  return runtime_(true, kEvergreenRuntime, user_data_folder, options.Get(), handler);
}

Result<EnvironmentFactory> load_environment_factory() {
  const auto located = locate_installed_runtime();
  if (const auto* runtime = std::get_if<InstalledRuntime>(&located)) {
    return load_installed_runtime(*runtime);
  }
  // Microsoft's loader only where no runtime is installed: for a fixed-version runtime that an
  // administrator ships with it. Anything else of that name (a download saved beside the program)
  // is never loaded while a runtime is there.
  const std::filesystem::path executable = executable_path();
  if (executable.empty()) {
    return Error{"cannot resolve the executable's folder: " + describe_error(GetLastError())};
  }
  const std::wstring loader = (executable.parent_path() / L"WebView2Loader.dll").native();
  if (GetFileAttributesW(loader.c_str()) == INVALID_FILE_ATTRIBUTES) {
    return Error{std::get<MissingRuntime>(located).reason};
  }
  HMODULE module = load_by_full_path(loader);
  if (!module) {
    return Error{"cannot load the WebView2 loader " + to_utf8(loader) + ": " +
                 describe_error(GetLastError())};
  }
  const auto create = find_export<CreateEnvironmentFunction>(module, kCreateEnvironmentExport);
  if (!create) return Error{to_utf8(loader) + " does not export " + kCreateEnvironmentExport};
  return EnvironmentFactory::from_loader(create);
}

}  // namespace veltrano::win32::webview2
