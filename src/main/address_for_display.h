// How the confirmation shows the address it is about to hand over.
#pragma once

#include <cstddef>
#include <string>

#include "url/url.h"

namespace veltrano {

inline constexpr std::size_t kShownAddressLength = 96;

// The address's serialisation; one longer than `limit` characters is shortened in the middle
// with "…", but never within the part up to the end of the host and port, which always shows
// whole: that part says where the link goes.
std::string address_for_display(const Url& url, std::size_t limit = kShownAddressLength);

}  // namespace veltrano
