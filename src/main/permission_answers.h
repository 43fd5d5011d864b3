// The user's answers to the client's permission questions, kept in a small file of the client's
// own in the profile folder, so that each thing is asked about once. Only the service's origin
// is ever asked for, so an answer belongs to a kind alone.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/platform.h"

namespace veltrano {

// In the profile folder, beside the engine's own data.
inline constexpr std::string_view kPermissionAnswersFile = "veltrano-permissions";

class PermissionAnswers {
 public:
  // Reads `file`; a missing or unreadable file, or a line it does not understand, answers
  // nothing, so that the user is asked again.
  explicit PermissionAnswers(std::filesystem::path file);

  // Any thread. nullopt: never answered, or a kind that is never asked about.
  std::optional<bool> find(PermissionKind kind) const;
  // Keeps the answer and writes the file anew (making its folder if need be): a new file, renamed
  // over the old one, so that whatever ends the program meanwhile leaves the old answers or the new
  // ones, never a part. Only the worker that holds the dialog gate calls it, so writes never
  // overlap. False when the file could not be written (the answer is still kept until the program
  // ends).
  bool remember(PermissionKind kind, bool allowed);

 private:
  static constexpr std::size_t kRemembered = 4;  // the kinds the client asks about

  const std::filesystem::path file_;
  // -1: no answer; 0: denied; 1: allowed.
  std::array<std::atomic<std::int8_t>, kRemembered> answers_{};
};

}  // namespace veltrano
