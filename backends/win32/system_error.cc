/*
 * Turns system error codes into UTF-8 text. The HRESULT form puts eight hex digits in front of the
 * plain form's message, which becomes "error" and the decimal code when the system has no text.
 */
#include "system_error.h"

#include <cstdio>

#include "utf.h"

namespace veltrano::win32 {

std::string describe_error(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length > 0 ? std::wstring(buffer, length) : L"";
  LocalFree(buffer);
  // System messages end in a line break, which would split the caller's failure text.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.pop_back();
  }
  if (text.empty()) return "error " + std::to_string(code);
  return to_utf8(text);
}

std::string describe_hresult(HRESULT result) {
  char number[16];
  std::snprintf(number, sizeof number, "0x%08lx", static_cast<unsigned long>(result));
  return std::string(number) + " (" + describe_error(static_cast<DWORD>(result)) + ")";
}

}  // namespace veltrano::win32
