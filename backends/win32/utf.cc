/*
 * Converts between UTF-8 and UTF-16 in two passes: the first call gets no buffer and returns the
 * length, the second fills a string of that size.
 */
#include "utf.h"

#include <windows.h>

#include <limits>

namespace veltrano::win32 {

std::wstring to_utf16(std::string_view text) {
  // Zero is a length the converter rejects, and a size beyond int would not survive the cast
  // below.
  if (text.empty() || text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return {};
  const int length = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring out(static_cast<size_t>(needed), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), needed);
  return out;
}

std::string to_utf8(std::wstring_view text) {
  if (text.empty() || text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return {};
  const int length = static_cast<int>(text.size());
  const int needed =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  // No terminator is counted, as the length was explicit.
  std::string out(static_cast<size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), needed, nullptr, nullptr);
  return out;
}

}  // namespace veltrano::win32
