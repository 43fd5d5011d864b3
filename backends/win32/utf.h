// The one pair of conversions between the core's UTF-8 and the UTF-16 that Win32 and WebView2
// speak. Invalid input never fails: it comes out with U+FFFD in place of the bad sequence.
#pragma once

#include <string>
#include <string_view>

namespace veltrano::win32 {

std::wstring to_utf16(std::string_view text);
std::string to_utf8(std::wstring_view text);

}  // namespace veltrano::win32
