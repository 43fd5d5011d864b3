#include "main/window_state_keeper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "fake/fake_app.h"
#include "main/temp_folder.h"
#include "main/window_state.h"

namespace veltrano {
namespace {

using std::chrono::milliseconds;

WindowState sized(int width) {
  WindowState state = kDefaultWindowState;
  state.inner_size.width = width;
  return state;
}

std::optional<int> saved_width(const std::filesystem::path& file) {
  const std::optional<WindowState> state = load_window_state(file);
  if (!state) return std::nullopt;
  return state->inner_size.width;
}

class Keeper : public testing::Test {
 protected:
  void TearDown() override { app_->shut_down(); }
  std::filesystem::path file() const { return folder_.path() / "window-state"; }

  test::TempFolder folder_;
  std::shared_ptr<fake::FakeApp> app_ = std::make_shared<fake::FakeApp>();
};

// A drag resizes many times: one worker waits out the burst and writes its last state.
TEST_F(Keeper, WritesTheLastOfABurstOnce) {
  app_->hold_threads(true);
  auto keeper = std::make_shared<WindowStateKeeper>(file(), milliseconds(0));
  for (int width = 900; width <= 1000; width += 10) keeper->changed(*app_, sized(width), false);
  EXPECT_EQ(app_->record().threads_started, 1);
  EXPECT_FALSE(std::filesystem::exists(file()));
  app_->run_held_threads();
  app_->wait_for_threads();
  EXPECT_EQ(saved_width(file()), 1000);

  // The next change after the write starts a worker of its own.
  keeper->changed(*app_, sized(1100), false);
  EXPECT_EQ(app_->record().threads_started, 2);
  app_->run_held_threads();
  app_->wait_for_threads();
  EXPECT_EQ(saved_width(file()), 1100);
}

TEST_F(Keeper, ClosingWritesAtOnce) {
  app_->hold_threads(true);
  auto keeper = std::make_shared<WindowStateKeeper>(file(), milliseconds(0));
  keeper->changed(*app_, sized(900), false);
  keeper->changed(*app_, sized(1200), true);
  EXPECT_EQ(saved_width(file()), 1200);
  // The worker that was waiting finds nothing left to write.
  app_->run_held_threads();
  app_->wait_for_threads();
  EXPECT_EQ(saved_width(file()), 1200);
}

// Without a thread for the wait, the state is written at the next chance, the close at last.
TEST_F(Keeper, WithoutAThreadTheCloseWrites) {
  app_->refuse_threads(true);
  auto keeper = std::make_shared<WindowStateKeeper>(file(), milliseconds(0));
  keeper->changed(*app_, sized(900), false);
  EXPECT_FALSE(std::filesystem::exists(file()));
  keeper->changed(*app_, sized(950), true);
  EXPECT_EQ(saved_width(file()), 950);
}

// A folder that cannot take the file (here one whose place a file holds): nothing is written,
// nothing is shown, and the old file elsewhere is untouched.
TEST_F(Keeper, AFileThatCannotBeWrittenLosesNothingElse) {
  std::ofstream(folder_.path() / "in-the-way") << "a file, not a folder";
  auto keeper = std::make_shared<WindowStateKeeper>(folder_.path() / "in-the-way" / "window-state",
                                                    milliseconds(0));
  keeper->changed(*app_, sized(900), true);
  EXPECT_TRUE(app_->record().dialogs.empty());
  std::ifstream in(folder_.path() / "in-the-way");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a file, not a folder");
}

TEST_F(Keeper, ReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  ASSERT_TRUE(replace_file(file(), write_window_state(sized(900))));
  ASSERT_TRUE(replace_file(file(), write_window_state(sized(1000))));
  EXPECT_EQ(saved_width(file()), 1000);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(Keeper, LoadsNothingFromAMissingOrOversizedFile) {
  EXPECT_FALSE(load_window_state(file()));
  std::string text = write_window_state(sized(900));
  text.insert(0, 5000, ' ');
  std::ofstream(file(), std::ios::binary) << text;
  EXPECT_FALSE(load_window_state(file()));
}

}  // namespace
}  // namespace veltrano
