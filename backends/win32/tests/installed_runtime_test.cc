// Choosing the installed WebView2 runtime from what the updater registered.
#include "webview2/installed_runtime.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace veltrano::win32::webview2 {
namespace {

// Checks the selection of a browser runtime from bottom to top: version text is parsed, versions
// are compared with the minimum, and then a list of registrations is turned into either a DLL path
// or a reason for having none. The cases are tables, and each loop attaches the case's text,
// version or name to a failure. No registry or disk is touched: registrations are built by the
// small helpers below, and a lambda passed to the chooser decides which paths exist. The expected
// paths and messages are compared in full, so changed wording or a different minimum version
// breaks them.
TEST(RuntimeVersion, ParsesFourNumbersOnly) {
  struct Case {
    const wchar_t* text;
    std::optional<RuntimeVersion> version;
  };
  // Each part is decimal and must fit 32 bits: 4294967295 is accepted and 4294967296 refused
  // rather than wrapped to 0. Leading zeros are dropped, so 0616 reads as 616. Text before or
  // after the four numbers, even a space, voids the whole version.
  const Case cases[] = {
      {L"130.0.2849.39", RuntimeVersion{{130, 0, 2849, 39}}},
      {L"0.0.0.0", RuntimeVersion{}},
      {L"086.0.0616.00", RuntimeVersion{{86, 0, 616, 0}}},
      {L"4294967295.0.0.1", RuntimeVersion{{4294967295u, 0, 0, 1}}},
      {L"", std::nullopt},
      {L"130.0.2849", std::nullopt},
      {L"130.0.2849.39.1", std::nullopt},
      {L"130..2849.39", std::nullopt},
      {L"130.0.2849.", std::nullopt},
      {L".0.2849.39", std::nullopt},
      {L"130.0.2849.39 beta", std::nullopt},
      {L" 130.0.2849.39", std::nullopt},
      {L"-1.0.0.0", std::nullopt},
      {L"4294967296.0.0.0", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_runtime_version(c.text), c.version) << testing::PrintToString(c.text);
  }
}

TEST(RuntimeVersion, ComparesPartByPartAgainstTheMinimum) {
  struct Case {
    RuntimeVersion version;
    bool usable;
  };
  const Case cases[] = {
      {{{101, 0, 1210, 39}}, true},    {{{101, 0, 1210, 40}}, true},  {{{101, 1, 0, 0}}, true},
      {{{130, 0, 0, 0}}, true},        {{{101, 0, 1210, 38}}, false}, {{{101, 0, 1150, 46}}, false},
      {{{100, 9, 9999, 9999}}, false}, {{{86, 0, 616, 0}}, false},    {{{11, 0, 1210, 39}}, false},
      {{{0, 0, 0, 0}}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.version >= kMinimumRuntimeVersion, c.usable) << format_runtime_version(c.version);
  }
  // The refusal messages expected further down spell this version out, so raising the minimum
  // means changing them and the table above too.
  EXPECT_EQ(format_runtime_version(kMinimumRuntimeVersion), "101.0.1210.39");
}

constexpr wchar_t kMachineVersions[] =
    L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application";
constexpr wchar_t kUserVersions[] =
    L"C:\\Users\\u\\AppData\\Local\\Microsoft\\EdgeWebView\\Application";
// The layout the chooser has to rebuild: application folder, version, EBWebView, architecture, DLL
// name.
const std::wstring kMachineDll =
    std::wstring(kMachineVersions) + L"\\130.0.2849.39\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
const std::wstring kUserDll =
    std::wstring(kUserVersions) + L"\\131.0.2903.146\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";

// An empty `folder` stands for a lost version folder record, leaving only the application folder
// and the version to build the path from. The product is not set here, so messages use its default
// name.
RuntimeRegistration machine(std::wstring version, std::wstring folder) {
  return {std::move(version), std::move(folder), kMachineVersions};
}
RuntimeRegistration user(std::wstring version, std::wstring folder) {
  return {std::move(version), std::move(folder), kUserVersions};
}
const RuntimeRegistration kNothing[] = {machine(L"", L""), user(L"", L"")};

TEST(ChooseInstalledRuntime, TakesTheFirstUsableRegistration) {
  const std::wstring machine_folder = std::wstring(kMachineVersions) + L"\\130.0.2849.39";
  const std::wstring user_folder = std::wstring(kUserVersions) + L"\\131.0.2903.146";
  struct Case {
    const char* name;
    std::vector<RuntimeRegistration> registrations;
    std::set<std::wstring> files;
    std::wstring dll;
  };
  const Case cases[] = {
      {"per machine",
       {machine(L"130.0.2849.39", machine_folder), user(L"", L"")},
       {kMachineDll},
       kMachineDll},
      {"per user", {machine(L"", L""), user(L"131.0.2903.146", user_folder)}, {kUserDll}, kUserDll},
      {"machine before user",
       {machine(L"130.0.2849.39", machine_folder), user(L"131.0.2903.146", user_folder)},
       {kMachineDll, kUserDll},
       kMachineDll},
      {"machine 0.0.0.0 beside a user install",
       {machine(L"0.0.0.0", machine_folder), user(L"131.0.2903.146", user_folder)},
       {kMachineDll, kUserDll},
       kUserDll},
      {"machine registered without its DLL",
       {machine(L"130.0.2849.39", machine_folder), user(L"131.0.2903.146", user_folder)},
       {kUserDll},
       kUserDll},
      {"version folder with a trailing backslash",
       {machine(L"130.0.2849.39", machine_folder + L"\\")},
       {kMachineDll},
       kMachineDll},
      {"version folder record lost: the folder named after the version",
       {machine(L"130.0.2849.39", L"")},
       {kMachineDll},
       kMachineDll},
      {"the registered folder wins over the version's name",
       {user(L"131.0.2903.146", L"D:\\Runtime\\131")},
       {kUserDll, L"D:\\Runtime\\131\\EBWebView\\x64\\EmbeddedBrowserWebView.dll"},
       L"D:\\Runtime\\131\\EBWebView\\x64\\EmbeddedBrowserWebView.dll"},
  };
  for (const Case& c : cases) {
    // The lookup is an exact string match, so a doubled backslash after a folder that already ends
    // in one would count as a missing file.
    const auto chosen = choose_installed_runtime(
        c.registrations, L"x64", [&](const std::wstring& path) { return c.files.contains(path); });
    // Fatal, because std::get on the other alternative would throw; the remaining cases are then
    // not run.
    ASSERT_TRUE(std::holds_alternative<InstalledRuntime>(chosen)) << c.name;
    EXPECT_EQ(std::get<InstalledRuntime>(chosen).client_dll, c.dll) << c.name;
  }
}

TEST(ChooseInstalledRuntime, NamesTheMissingRuntime) {
  const std::wstring machine_folder = std::wstring(kMachineVersions) + L"\\130.0.2849.39";
  const std::string not_installed =
      "the Microsoft Edge WebView2 Runtime is not installed: version 101.0.1210.39 or later "
      "is needed";
  struct Case {
    const char* name;
    std::vector<RuntimeRegistration> registrations;
    std::string reason;
  };
  // An empty, zero or malformed version counts as not installed, not as too old. In the last case
  // both registrations fail, and the message is about the 130 one whose DLL is missing, not the
  // outdated 100 one.
  const Case cases[] = {
      {"no key", {std::begin(kNothing), std::end(kNothing)}, not_installed},
      {"nothing to search", {}, not_installed},
      {"0.0.0.0", {machine(L"0.0.0.0", machine_folder), user(L"0.0.0.0", L"")}, not_installed},
      {"not a version", {machine(L"130.0", machine_folder)}, not_installed},
      {"too old",
       {machine(L"100.0.1185.29", L"")},
       "the Microsoft Edge WebView2 Runtime 100.0.1185.29 is too old: version 101.0.1210.39 or "
       "later is needed"},
      {"a channel too old, named",
       {machine(L"", L""), RuntimeRegistration{.version = L"100.0.1185.29",
                                               .version_folder = L"",
                                               .application_folder = L"C:\\Edge Beta",
                                               .product = "Microsoft Edge Beta"}},
       "Microsoft Edge Beta 100.0.1185.29 is too old: version 101.0.1210.39 or later is needed"},
      {"registered folder without the DLL",
       {machine(L"130.0.2849.39", machine_folder), user(L"100.0.1185.29", L"")},
       "the Microsoft Edge WebView2 Runtime 130.0.2849.39 is registered, but C:\\Program Files "
       "(x86)\\Microsoft\\EdgeWebView\\Application\\130.0.2849.39\\EBWebView\\x64\\"
       "EmbeddedBrowserWebView.dll does not exist"},
  };
  for (const Case& c : cases) {
    // With no file present, even a recent enough version ends in a reason.
    const auto chosen = choose_installed_runtime(c.registrations, L"x64",
                                                 [](const std::wstring&) { return false; });
    ASSERT_TRUE(std::holds_alternative<MissingRuntime>(chosen)) << c.name;
    EXPECT_EQ(std::get<MissingRuntime>(chosen).reason, c.reason) << c.name;
  }
}

TEST(ChooseInstalledRuntime, LooksForTheDllOfTheProcessArchitecture) {
  const RuntimeRegistration registrations[] = {user(L"131.0.2903.146", L"")};
  // Stays empty if the chooser never asks about a file, which fails the comparison below.
  std::wstring asked;
  choose_installed_runtime(registrations, L"arm64", [&](const std::wstring& path) {
    asked = path;
    return true;
  });
  EXPECT_EQ(asked, std::wstring(kUserVersions) +
                       L"\\131.0.2903.146\\EBWebView\\arm64\\EmbeddedBrowserWebView.dll");
}

}  // namespace
}  // namespace veltrano::win32::webview2
