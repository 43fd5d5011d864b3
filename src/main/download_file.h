// Where a download is saved: a plain file name made from what the server suggests, and a file
// of that name (or a numbered one) created in the download folder, never anywhere else.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace veltrano {

// A file name from outside input: no folder parts, no traversal, no hidden or device name, no
// control or direction characters, valid UTF-8 of bounded length; never empty.
std::string safe_file_name(std::string_view suggested);

// "name.ext", then "name (1).ext", "name (2).ext", ...
std::string numbered_file_name(std::string_view name, int number);

// Creates `folder` if missing, then a new empty file in it named `name` or, when that exists,
// the first free numbered name. Creation is exclusive, so nothing is ever overwritten, also not
// by a file that appears meanwhile. nullopt when the folder is not absolute, cannot be created
// or written, or every number is taken.
std::optional<std::filesystem::path> reserve_download_file(const std::filesystem::path& folder,
                                                           std::string_view name);

// The file's name as UTF-8, as the user is told it.
std::string file_name_text(const std::filesystem::path& file);

}  // namespace veltrano
