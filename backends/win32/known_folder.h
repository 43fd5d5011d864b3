// The user's and the system's known folders (LocalAppData, Downloads, Program Files ...).
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <filesystem>
#include <optional>

namespace veltrano::win32 {

// The folder's path, or nullopt when the system cannot resolve it.
std::optional<std::filesystem::path> known_folder(REFKNOWNFOLDERID id);

}  // namespace veltrano::win32
