/*
 * Gives each permission kind a fixed slot, its index in kNames, shared by the in-memory answers
 * and the text file. The constructor fills the slots from the file once; find then reads memory
 * alone. remember stores the new answer in memory first and then writes out every answered slot,
 * so find on another thread may see an answer before the file holds it.
 */
#include "main/permission_answers.h"

#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace veltrano {
namespace {

struct Remembered {
  PermissionKind kind;
  std::string_view name;  // in the file
};

// An entry's index is also its slot in answers_, so a fifth entry needs kRemembered raised too.
constexpr std::array<Remembered, 4> kNames = {{
    {PermissionKind::Notifications, "notifications"},
    {PermissionKind::Camera, "camera"},
    {PermissionKind::Microphone, "microphone"},
    {PermissionKind::ClipboardRead, "clipboard-read"},
}};

constexpr std::string_view kAllow = "allow";
constexpr std::string_view kDeny = "deny";

std::optional<std::size_t> slot_of(PermissionKind kind) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i].kind == kind) return i;
  }
  return std::nullopt;
}

}  // namespace

PermissionAnswers::PermissionAnswers(std::filesystem::path file) : file_(std::move(file)) {
  // The array starts zeroed, and 0 would read as denied.
  for (auto& answer : answers_) answer.store(-1);
  std::ifstream in(file_);
  // One "name=allow" or "name=deny" a line.
  for (std::string line; std::getline(in, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string_view name = std::string_view(line).substr(0, equals);
    const std::string_view value = std::string_view(line).substr(equals + 1);
    if (value != kAllow && value != kDeny) continue;
    // With "camera=allow", slot 1 becomes 1; an unknown name matches no slot, and of repeated
    // names the last valid line wins.
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      if (kNames[i].name == name) answers_[i].store(value == kAllow ? 1 : 0);
    }
  }
}

std::optional<bool> PermissionAnswers::find(PermissionKind kind) const {
  const std::optional<std::size_t> slot = slot_of(kind);
  if (!slot) return std::nullopt;
  const std::int8_t answer = answers_[*slot].load();
  if (answer < 0) return std::nullopt;
  return answer == 1;
}

bool PermissionAnswers::remember(PermissionKind kind, bool allowed) {
  const std::optional<std::size_t> slot = slot_of(kind);
  if (!slot) return false;
  answers_[*slot].store(allowed ? 1 : 0);

  std::filesystem::path fresh = file_;
  fresh += ".new";
  // The engine makes the profile folder when it first starts; an answer may come before.
  std::error_code made;
  std::filesystem::create_directories(file_.parent_path(), made);
  {
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      const std::int8_t answer = answers_[i].load();
      if (answer >= 0) out << kNames[i].name << '=' << (answer == 1 ? kAllow : kDeny) << '\n';
    }
    // Flushed here so that a failed write shows in the stream's state before the rename; leaving
    // the block then closes the file.
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(fresh, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(fresh, file_, error);
  if (!error) return true;
  std::filesystem::remove(fresh, error);
  return false;
}

}  // namespace veltrano
