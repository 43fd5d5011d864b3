/*
 * Fills one 64-bit value from BCryptGenRandom on Windows and from getrandom elsewhere, aborting on
 * failure so that callers have no error to handle.
 */
#include "assets/secure_random.h"

#include <cstdlib>

#ifdef _WIN32
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on
#else
#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#endif

namespace veltrano {

std::uint64_t secure_random_u64() {
  std::uint64_t value = 0;
#ifdef _WIN32
  if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&value), sizeof value,
                      BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
    std::abort();
  }
#else
  auto* bytes = reinterpret_cast<unsigned char*>(&value);
  std::size_t filled = 0;
  // A call may deliver fewer bytes than asked or be interrupted by a signal; the loop then
  // requests only the remainder.
  while (filled < sizeof value) {
    const auto got = getrandom(bytes + filled, sizeof value - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      std::abort();
    }
    filled += static_cast<std::size_t>(got);
  }
#endif
  return value;
}

}  // namespace veltrano
