/*
 * Serialises each change on the caller's thread and leaves the write to one sleeping worker, or
 * does it at once on closing. The newest text waits in latest_, where a later change overwrites
 * it; save_latest takes it out, so whichever writer comes first writes it and the next finds null.
 */
#include "main/window_state_keeper.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>
#include <utility>

#include "main/window_state.h"
#include "main/worker_stacks.h"

namespace veltrano {
namespace {

constexpr std::size_t kMaxFileSize = 4096;

}  // namespace

std::optional<WindowState> load_window_state(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // One byte more than the limit: reading 4097 bytes proves the file too long, while a file of
  // exactly 4096 passes.
  std::string text(kMaxFileSize + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxFileSize) return std::nullopt;
  return read_window_state(text);
}

bool replace_file(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::path temporary = file;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closed here so that a failed flush shows in the stream's state before the rename.
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

WindowStateKeeper::WindowStateKeeper(std::filesystem::path file, std::chrono::milliseconds delay)
    : file_(std::move(file)), delay_(delay) {}

void WindowStateKeeper::changed(App& app, const WindowState& state, bool closing) {
  // Stored before pending_ is looked at: a worker that has yet to clear the flag will then find
  // this text.
  latest_.store(std::make_shared<const std::string>(write_window_state(state)));
  if (closing) {
    save_latest();
    return;
  }
  // The delay runs from the first change: at 500 ms, changes at 0, 100 and 400 give one write near
  // 500, of the last text.
  if (pending_.exchange(true)) return;  // the waiting worker writes this one too
  // The captured pointer keeps the keeper alive through the sleep.
  const bool started = app.start_thread(
      [self = shared_from_this()] {
        std::this_thread::sleep_for(self->delay_);
        self->save_latest();
      },
      kFileWorkerStack);
  if (!started) pending_.store(false);  // the next change, or the close, writes it
}

void WindowStateKeeper::save_latest() {
  const std::lock_guard turn(writing_);
  // Cleared before taking: a change after this point starts a worker of its own.
  pending_.store(false);
  if (const std::shared_ptr<const std::string> text = latest_.exchange(nullptr)) {
    replace_file(file_, *text);
  }
}

}  // namespace veltrano
