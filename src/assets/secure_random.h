// Numbers from the operating system's cryptographic random source, for content-security-policy
// nonces.
#pragma once

#include <cstdint>

namespace veltrano {

// A uniformly random 64-bit number. Ends the process if the system cannot supply one: a nonce
// that an attacker could guess would silently void the page's policy.
std::uint64_t secure_random_u64();

}  // namespace veltrano
