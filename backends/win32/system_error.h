// The system's own description of a Win32 error code or an HRESULT, in UTF-8, for start-up
// failure texts.
#pragma once

#include <windows.h>

#include <string>

namespace veltrano::win32 {

std::string describe_error(DWORD code);
std::string describe_hresult(HRESULT result);  // "0x80070002 (The system cannot find ...)"

}  // namespace veltrano::win32
