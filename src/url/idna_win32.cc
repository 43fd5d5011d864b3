// uts46_to_ascii on Windows: the ICU that Windows 10 (1903 and later) ships as icu.dll, loaded at
// first use, so that Windows and Linux map names alike. The few ICU declarations needed are
// written here from ICU's documented C API, since MinGW has no ICU headers.
#include <windows.h>

#include <cstdint>

#include "url/idna.h"

namespace veltrano::url_internal {
namespace {

struct UIDNA;
struct UIDNAInfo {
  std::int16_t size;
  std::int8_t is_transitional_different;
  std::int8_t reserved_b3;
  std::uint32_t errors;
  std::int32_t reserved_i2;
  std::int32_t reserved_i3;
};
using UErrorCode = int;
constexpr UErrorCode kZeroError = 0;
constexpr UErrorCode kBufferOverflowError = 15;
constexpr std::uint32_t kCheckBidi = 4, kCheckContextJ = 8, kNontransitionalToAscii = 0x10;
// Hyphen and DNS length checks, which ICU always makes and the URL Standard leaves out.
constexpr std::uint32_t kIgnoredErrors = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20;

using OpenUts46 = UIDNA* (*)(std::uint32_t options, UErrorCode* status);
using NameToAsciiUtf8 = std::int32_t (*)(const UIDNA* idna, const char* name, std::int32_t length,
                                         char* dest, std::int32_t capacity, UIDNAInfo* info,
                                         UErrorCode* status);

struct Icu {
  const UIDNA* idna = nullptr;
  NameToAsciiUtf8 name_to_ascii = nullptr;
};

const Icu& icu() {
  static const Icu instance = [] {
    Icu result;
    HMODULE module = LoadLibraryExW(L"icu.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) return result;
    const auto open = reinterpret_cast<OpenUts46>(
        reinterpret_cast<void*>(GetProcAddress(module, "uidna_openUTS46")));
    const auto convert = reinterpret_cast<NameToAsciiUtf8>(
        reinterpret_cast<void*>(GetProcAddress(module, "uidna_nameToASCII_UTF8")));
    if (open == nullptr || convert == nullptr) return result;
    UErrorCode status = kZeroError;
    const UIDNA* idna = open(kCheckBidi | kCheckContextJ | kNontransitionalToAscii, &status);
    if (status > kZeroError) return result;
    result.idna = idna;
    result.name_to_ascii = convert;
    return result;
  }();
  return instance;
}

}  // namespace

bool uts46_available() { return icu().idna != nullptr; }

bool uts46_to_ascii(std::string_view domain, std::string& out) {
  const Icu& library = icu();
  if (library.idna == nullptr || domain.size() > INT32_MAX) return false;
  const std::size_t start = out.size();
  std::size_t capacity = domain.size() + 64;
  for (;;) {
    out.resize(start + capacity);
    UIDNAInfo info{sizeof(UIDNAInfo), 0, 0, 0, 0, 0};
    UErrorCode status = kZeroError;
    const std::int32_t length = library.name_to_ascii(
        library.idna, domain.data(), static_cast<std::int32_t>(domain.size()), out.data() + start,
        static_cast<std::int32_t>(capacity), &info, &status);
    if (status == kBufferOverflowError) {
      capacity = static_cast<std::size_t>(length);
      continue;
    }
    if (status > kZeroError || (info.errors & ~kIgnoredErrors) != 0) {
      out.resize(start);
      return false;
    }
    out.resize(start + static_cast<std::size_t>(length));
    return true;
  }
}

}  // namespace veltrano::url_internal
