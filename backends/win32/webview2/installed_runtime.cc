/*
 * Turns the registrations handed in into one decision: the path of a client DLL to load, or a
 * reason to show the user. choose_installed_runtime parses each version text into numbers,
 * compares it with the minimum, builds the DLL path and asks file_exists about it. The first match
 * ends the search, so the caller's order is the order of preference.
 */
#include "webview2/installed_runtime.h"

#include <limits>

#include "utf.h"

namespace veltrano::win32::webview2 {
namespace {

constexpr std::string_view kRuntimeName = "the Microsoft Edge WebView2 Runtime";

std::string needed() {
  return "version " + format_runtime_version(kMinimumRuntimeVersion) + " or later is needed";
}

}  // namespace

std::optional<RuntimeVersion> parse_runtime_version(std::wstring_view text) {
  RuntimeVersion version;
  std::size_t part = 0;
  bool digits = false;
  for (const wchar_t c : text) {
    if (c == L'.') {
      // A dot needs a digit before it, which rejects ".1" and "1..2". The fourth dot makes `part`
      // 4 and ends the parse before parts[4] could be touched.
      if (!digits || ++part == version.parts.size()) return std::nullopt;
      digits = false;
    } else if (c >= L'0' && c <= L'9') {
      std::uint32_t& value = version.parts[part];
      const auto digit = static_cast<std::uint32_t>(c - L'0');
      // Tests for overflow before multiplying: at 429496729 the digit 5 still fits (4294967295),
      // while 6 lowers the limit to 429496728 and is rejected.
      if (value > (std::numeric_limits<std::uint32_t>::max() - digit) / 10) return std::nullopt;
      value = value * 10 + digit;
      digits = true;
    } else {
      return std::nullopt;
    }
  }
  // Rejects an empty text and a trailing dot (no digits), and too few parts: "1.2.3" ends with
  // `part` 2, not 3.
  if (!digits || part != version.parts.size() - 1) return std::nullopt;
  return version;
}

std::string format_runtime_version(const RuntimeVersion& version) {
  std::string text;
  for (const std::uint32_t part : version.parts) {
    text += (text.empty() ? "" : ".") + std::to_string(part);
  }
  return text;
}

std::variant<InstalledRuntime, MissingRuntime> choose_installed_runtime(
    std::span<const RuntimeRegistration> registrations, std::wstring_view architecture,
    const std::function<bool(const std::wstring& path)>& file_exists) {
  std::optional<std::string> without_dll;
  std::optional<std::string> too_old;
  for (const RuntimeRegistration& registration : registrations) {
    const std::optional<RuntimeVersion> version = parse_runtime_version(registration.version);
    if (!version || *version == RuntimeVersion{}) continue;
    const std::string named =
        (registration.product.empty() ? std::string(kRuntimeName) : registration.product) + " " +
        format_runtime_version(*version);
    if (*version < kMinimumRuntimeVersion) {
      // value_or keeps the first reason found; later registrations do not replace it.
      too_old = too_old.value_or(named + " is too old: " + needed());
      continue;
    }
    // The updater records the version folder; where that record is lost, the version folder
    // is the one named after the version in the place's folder of versions.
    std::wstring folder = registration.version_folder;
    if (folder.empty() && !registration.application_folder.empty()) {
      folder = registration.application_folder + L"\\" + registration.version;
    }
    if (folder.empty()) continue;
    // Drops one trailing backslash, so that the join below does not double it.
    if (folder.back() == L'\\') folder.pop_back();
    std::wstring dll =
        folder + L"\\EBWebView\\" + std::wstring(architecture) + L"\\EmbeddedBrowserWebView.dll";
    if (file_exists(dll)) return InstalledRuntime{*version, std::move(dll)};
    without_dll =
        without_dll.value_or(named + " is registered, but " + to_utf8(dll) + " does not exist");
  }
  if (without_dll) return MissingRuntime{*without_dll};
  if (too_old) return MissingRuntime{*too_old};
  return MissingRuntime{std::string(kRuntimeName) + " is not installed: " + needed()};
}

}  // namespace veltrano::win32::webview2
