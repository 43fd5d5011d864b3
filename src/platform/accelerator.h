// A menu item's keyboard accelerator as a typed value: modifiers and one key. Its text form is
// "Alt+Home", "Ctrl+Shift+Q", "F5". The core parses the text once; each backend builds its
// native accelerator from the value, so a text cannot be good on one platform and refused on
// the other.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace veltrano {

struct Modifiers {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

// A letter A-Z or a digit 0-9, as its upper-case ASCII character.
struct CharacterKey {
  char character = 'A';
  friend bool operator==(const CharacterKey&, const CharacterKey&) = default;
};
// F1 to F24.
struct FunctionKey {
  int number = 1;
  friend bool operator==(const FunctionKey&, const FunctionKey&) = default;
};
enum class NamedKey : std::uint8_t {
  Home,
  End,
  Left,
  Right,
  Up,
  Down,
  PageUp,
  PageDown,
  Insert,
  Delete,
  Escape,
  Enter,
  Tab,
  Space,
  Backspace,
};
using Key = std::variant<CharacterKey, FunctionKey, NamedKey>;

struct Accelerator {
  Modifiers modifiers;
  Key key;
  friend bool operator==(const Accelerator&, const Accelerator&) = default;
};

// Modifiers (Ctrl, Alt, Shift, each at most once), then one key, joined by "+"; names are
// case-sensitive. Nullopt for any other text.
std::optional<Accelerator> parse_accelerator(std::string_view text);

// The text form, modifiers in the order Ctrl, Alt, Shift: what a menu shows beside its item.
std::string accelerator_text(const Accelerator& accelerator);

// "Home", "PageUp", "Backspace", ...
std::string_view key_name(NamedKey key);

}  // namespace veltrano
