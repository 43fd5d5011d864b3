// Keeps the main window's state in its file in the profile folder: written a moment after the
// last of a burst of changes (a drag resizes the window many times a second), and at once when
// the window goes. Every write replaces the file whole (a temporary file, then a rename), so a
// start finds the old state or the new one, never a mix; a write that fails loses nothing else
// and shows nothing.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace veltrano {

inline constexpr std::chrono::milliseconds kWindowStateDelay{500};

// The saved state, or nullopt when there is none or it cannot be read whole (at most a few
// kilobytes are read).
std::optional<WindowState> load_window_state(const std::filesystem::path& file);

// False when the file could not be replaced; the old one is then left as it was.
bool replace_file(const std::filesystem::path& file, const std::string& text);

class WindowStateKeeper : public std::enable_shared_from_this<WindowStateKeeper> {
 public:
  WindowStateKeeper(std::filesystem::path file, std::chrono::milliseconds delay);

  // Event-loop thread. Closing: written before this returns.
  void changed(App& app, const WindowState& state, bool closing);

 private:
  void save_latest();

  const std::filesystem::path file_;
  const std::chrono::milliseconds delay_;
  std::atomic<std::shared_ptr<const std::string>> latest_;  // not yet written; null: nothing
  std::atomic<bool> pending_{false};                        // a worker is about to write
  // The worker's write and the closing one, which may meet, take turns.
  std::mutex writing_;
};

}  // namespace veltrano
