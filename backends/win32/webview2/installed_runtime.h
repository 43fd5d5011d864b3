// Which installed WebView2 runtime the client uses when no WebView2Loader.dll lies beside it,
// decided from what Microsoft's updater registered. Pure: the registry and the file system are
// read by the loader, which hands their values in.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace veltrano::win32::webview2 {

// A runtime version a.b.c.d, compared part by part.
struct RuntimeVersion {
  std::array<std::uint32_t, 4> parts{};
  auto operator<=>(const RuntimeVersion&) const = default;
};

// The oldest runtime whose web view has ICoreWebView2_10, which the client needs.
inline constexpr RuntimeVersion kMinimumRuntimeVersion{{101, 0, 1210, 39}};

// Four dot-separated decimal numbers, nothing else; anything else is no version.
std::optional<RuntimeVersion> parse_runtime_version(std::wstring_view text);
std::string format_runtime_version(const RuntimeVersion& version);

// One place where a runtime can be installed (a channel: the WebView2 Runtime, then Microsoft
// Edge Beta, Dev and Canary; each per machine, then per user): the `pv` value of the updater's
// Clients key, the `EBWebView` value of its ClientState key (the version folder) and the folder
// under which that place keeps its version folders. Values that are absent are empty.
struct RuntimeRegistration {
  std::wstring version;
  std::wstring version_folder;
  std::wstring application_folder;
  std::string product = {};  // how the channel is named to the user; empty: the WebView2 Runtime
};

struct InstalledRuntime {
  RuntimeVersion version;
  std::wstring client_dll;  // <version folder>\EBWebView\<architecture>\EmbeddedBrowserWebView.dll
};
struct MissingRuntime {
  std::string reason;  // names the runtime and what is wrong with it, for the start-up failure
};

// The first registration that holds a version of at least kMinimumRuntimeVersion and whose
// client DLL for `architecture` (x64, x86 or arm64) exists; a version of 0.0.0.0, an empty or
// unreadable one means "not installed there". Without one, the most telling reason: a
// registered runtime without its DLL, then one too old, then none installed.
std::variant<InstalledRuntime, MissingRuntime> choose_installed_runtime(
    std::span<const RuntimeRegistration> registrations, std::wstring_view architecture,
    const std::function<bool(const std::wstring& path)>& file_exists);

}  // namespace veltrano::win32::webview2
