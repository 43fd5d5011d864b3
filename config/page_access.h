// The page access list: which pages may call which commands of the client. It is empty on
// purpose: no page, local or remote, may call any command.
#pragma once

#include <array>
#include <string_view>

namespace veltrano::config {

struct PageCapability {
  std::string_view origin;
  std::string_view command;
};

inline constexpr std::array<PageCapability, 0> kPageAccessList = {};

}  // namespace veltrano::config
