#include "menu_model.h"

#include <gtest/gtest.h>

namespace veltrano::gtk {
namespace {

TEST(ToGtkAccelerator, WritesTheMenuAcceleratorsInGtkNotation) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Alt+Home", "<Alt>Home"},
      {"Alt+Left", "<Alt>Left"},
      {"F5", "F5"},
      {"Ctrl+Shift+R", "<Control><Shift>R"},
      {"Hyper+X", ""},  // a modifier GTK has no name for
      {"Alt+", ""},     // no key
      {"NoSuchKey", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_gtk_accelerator(c.text), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace veltrano::gtk
