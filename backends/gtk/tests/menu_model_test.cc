/*
 * Sends accelerators on a round trip through GTK: the core's text is parsed, written in GTK's
 * notation and read back with gtk_accelerator_parse(), then compared by key and modifiers rather
 * than by spelling. A second pass goes through the named keys by number.
 */
#include "menu_model.h"

#include <gtest/gtest.h>

namespace veltrano::gtk {
namespace {

struct Parsed {
  guint key = 0;
  GdkModifierType modifiers{};
};

Parsed parse(const std::string& text) {
  Parsed parsed;
  // A text GTK rejects gives key 0, which the checks below tell from a real key.
  if (!gtk_accelerator_parse(text.c_str(), &parsed.key, &parsed.modifiers)) return {};
  return parsed;
}

// Every accelerator the core can describe is one GTK reads back as the same key and modifiers.
TEST(ToGtkAccelerator, WritesKeysAndModifiersGtkReadsBack) {
  const struct {
    const char* text;
    guint key;
    int modifiers;
  } cases[] = {
      {"Alt+Home", GDK_KEY_Home, GDK_ALT_MASK},
      {"Alt+Left", GDK_KEY_Left, GDK_ALT_MASK},
      {"F5", GDK_KEY_F5, 0},
      {"F24", GDK_KEY_F24, 0},
      {"Ctrl+Shift+R", GDK_KEY_r, GDK_CONTROL_MASK | GDK_SHIFT_MASK},
      {"Ctrl+0", GDK_KEY_0, GDK_CONTROL_MASK},
      {"PageUp", GDK_KEY_Page_Up, 0},
      {"PageDown", GDK_KEY_Page_Down, 0},
      {"Enter", GDK_KEY_Return, 0},
      {"Ctrl+Alt+Space", GDK_KEY_space, GDK_CONTROL_MASK | GDK_ALT_MASK},
      {"Backspace", GDK_KEY_BackSpace, 0},
  };
  for (const auto& c : cases) {
    const auto accelerator = parse_accelerator(c.text);
    ASSERT_TRUE(accelerator) << c.text;
    const std::string gtk = to_gtk_accelerator(*accelerator);
    const Parsed parsed = parse(gtk);
    EXPECT_EQ(parsed.key, c.key) << c.text << " → " << gtk;
    EXPECT_EQ(parsed.modifiers, c.modifiers) << c.text << " → " << gtk;
  }
  // Relies on NamedKey counting up from 0 without gaps and on Backspace being its last value; a
  // key added after it needs this bound moved.
  for (int key = 0; key <= static_cast<int>(NamedKey::Backspace); ++key) {
    const std::string gtk = to_gtk_accelerator({{.ctrl = true}, static_cast<NamedKey>(key)});
    EXPECT_NE(parse(gtk).key, 0u) << gtk;
  }
}

}  // namespace
}  // namespace veltrano::gtk
