/*
 * Asks the shell for a known folder and copies out its path.
 */
#include "known_folder.h"

namespace veltrano::win32 {

std::optional<std::filesystem::path> known_folder(REFKNOWNFOLDERID id) {
  PWSTR folder = nullptr;
  std::optional<std::filesystem::path> path;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &folder))) {
    path = std::filesystem::path(folder);
  }
  // Required after a failure too; null is ignored.
  CoTaskMemFree(folder);
  return path;
}

}  // namespace veltrano::win32
