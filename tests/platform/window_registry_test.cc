#include "platform/window_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace veltrano {
namespace {

class LabelledWindow final : public Window {
 public:
  explicit LabelledWindow(std::string label) : label_(std::move(label)) {}
  std::string label() const override { return label_; }
  bool set_title(std::string_view) override { return true; }
  bool navigate(std::string_view) override { return true; }
  bool evaluate_script(std::string_view) override { return true; }
  bool reload() override { return true; }
  bool stop_loading() override { return true; }
  std::optional<std::string> current_url() const override { return std::nullopt; }
  std::optional<std::string> previous_url() const override { return std::nullopt; }
  bool ask_page_to_close() override { return true; }
  bool bring_to_front(std::string_view) override { return true; }

 private:
  const std::string label_;
};

TEST(WindowRegistry, FindsByLabelAndSaysWhenTheLastWindowIsGone) {
  WindowRegistry<LabelledWindow> registry;
  const auto main = std::make_shared<LabelledWindow>("main");
  const auto other = std::make_shared<LabelledWindow>("other");
  const LabelledWindow never_added("main");
  registry.add(main);
  registry.add(other);
  EXPECT_EQ(registry.find("main"), main);
  EXPECT_EQ(registry.find("other"), other);
  EXPECT_EQ(registry.find("mai"), nullptr);
  EXPECT_EQ(registry.snapshot().size(), 2u);

  EXPECT_FALSE(registry.remove(never_added));  // the same label is not the same window
  EXPECT_EQ(registry.find("main"), main);
  EXPECT_FALSE(registry.remove(*main));
  EXPECT_EQ(registry.find("main"), nullptr);
  EXPECT_TRUE(registry.remove(*other));
  EXPECT_FALSE(registry.remove(*other));  // already gone: not "the last one" again
  EXPECT_TRUE(registry.snapshot().empty());
}

TEST(WindowRegistry, LooksUpFromOtherThreadsWhileTheLoopAddsAndRemoves) {
  WindowRegistry<LabelledWindow> registry;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done.load()) {
      if (const auto found = registry.find("main")) {
        EXPECT_EQ(found->label(), "main");
      }
    }
  });
  for (int i = 0; i < 1000; ++i) {
    const auto window = std::make_shared<LabelledWindow>("main");
    registry.add(window);
    EXPECT_TRUE(registry.remove(*window));
  }
  done.store(true);
  reader.join();
}

}  // namespace
}  // namespace veltrano
