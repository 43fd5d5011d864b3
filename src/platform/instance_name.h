// The name under which a profile's running client can be found, the same on every platform: the
// identifier and a stable hash of the profile's folder, so that each profile of a user has its
// own client and names stay short enough for a socket path.
#pragma once

#include <filesystem>
#include <string>

namespace veltrano {

// "com.veltrano.desktop-" and 16 lower-case hex digits; only [a-z0-9.-].
std::string instance_name(const std::filesystem::path& profile_folder);

}  // namespace veltrano
