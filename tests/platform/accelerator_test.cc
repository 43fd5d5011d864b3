#include "platform/accelerator.h"

#include <gtest/gtest.h>

namespace veltrano {
namespace {

TEST(ParseAccelerator, ReadsModifiersThenOneKey) {
  const struct {
    const char* text;
    Accelerator expected;
  } cases[] = {
      {"Alt+Home", {{.alt = true}, NamedKey::Home}},
      {"Alt+Left", {{.alt = true}, NamedKey::Left}},
      {"F5", {{}, FunctionKey{5}}},
      {"F24", {{}, FunctionKey{24}}},
      {"Ctrl+Shift+Q", {{.ctrl = true, .shift = true}, CharacterKey{'Q'}}},
      {"Shift+Ctrl+Q", {{.ctrl = true, .shift = true}, CharacterKey{'Q'}}},
      {"Ctrl+0", {{.ctrl = true}, CharacterKey{'0'}}},
      {"Ctrl+Alt+PageDown", {{.ctrl = true, .alt = true}, NamedKey::PageDown}},
      {"Backspace", {{}, NamedKey::Backspace}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_accelerator(c.text), c.expected) << c.text;
  }
}

TEST(ParseAccelerator, RefusesWhatNoPlatformCanMap) {
  for (const char* text :
       {"", "Alt+", "+Home", "Alt++", "Hyper+Home", "Super+A", "Control+A", "Alt+Alt+Home", "F0",
        "F05", "F25", "F1x", "Alt+home", "a", "Ctrl+AB", "Ctrl + A"}) {
    EXPECT_FALSE(parse_accelerator(text)) << text;
  }
}

TEST(AcceleratorText, WritesModifiersInOneOrderAndReadsBack) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Alt+Home", "Alt+Home"}, {"F5", "F5"},   {"Shift+Alt+Ctrl+Z", "Ctrl+Alt+Shift+Z"},
      {"Ctrl+9", "Ctrl+9"},     {"F12", "F12"}, {"Enter", "Enter"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_accelerator(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(accelerator_text(*parsed), c.expected);
    EXPECT_EQ(parse_accelerator(accelerator_text(*parsed)), parsed);
  }
}

TEST(AcceleratorText, NamesEveryNamedKeySoThatItReadsBack) {
  for (int key = 0; key <= static_cast<int>(NamedKey::Backspace); ++key) {
    const Accelerator accelerator{{}, static_cast<NamedKey>(key)};
    EXPECT_EQ(parse_accelerator(accelerator_text(accelerator)), accelerator) << key;
  }
}

}  // namespace
}  // namespace veltrano
