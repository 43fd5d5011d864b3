#include "platform/instance_name.h"

#include <cstdint>
#include <string_view>

#include "veltrano/config/app_settings.h"

namespace veltrano {

std::string instance_name(const std::filesystem::path& profile_folder) {
  // FNV-1a, 64 bits: the same in every build, so that a client of another build on the same
  // profile finds the running one.
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char8_t byte : profile_folder.lexically_normal().generic_u8string()) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 1099511628211ULL;
  }
  std::string name = std::string(config::kIdentifier) + "-";
  constexpr std::string_view kDigits = "0123456789abcdef";
  for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(hash >> shift) & 0xF];
  return name;
}

}  // namespace veltrano
