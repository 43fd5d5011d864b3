/*
 * Converts menu accelerators between their text form and the typed value, in both directions.
 * Parsing peels modifiers off the front at each "+" and hands what is left to the key parser;
 * formatting writes the modifiers first and then the key. Both directions read the named keys from
 * one table, so a spelling changed there changes for both together.
 */
#include "platform/accelerator.h"

#include <array>
#include <utility>

namespace veltrano {
namespace {

constexpr std::array<std::pair<NamedKey, std::string_view>, 15> kNamedKeys = {{
    {NamedKey::Home, "Home"},
    {NamedKey::End, "End"},
    {NamedKey::Left, "Left"},
    {NamedKey::Right, "Right"},
    {NamedKey::Up, "Up"},
    {NamedKey::Down, "Down"},
    {NamedKey::PageUp, "PageUp"},
    {NamedKey::PageDown, "PageDown"},
    {NamedKey::Insert, "Insert"},
    {NamedKey::Delete, "Delete"},
    {NamedKey::Escape, "Escape"},
    {NamedKey::Enter, "Enter"},
    {NamedKey::Tab, "Tab"},
    {NamedKey::Space, "Space"},
    {NamedKey::Backspace, "Backspace"},
}};

std::optional<Key> parse_key(std::string_view name) {
  for (const auto& [key, key_text] : kNamedKeys) {
    if (key_text == name) return key;
  }
  if (name.size() == 1 &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
    return CharacterKey{name[0]};
  }
  // A lone "F" was already taken as a letter above. At most two digits are read, so the number
  // cannot overflow: "F12" gives 1, then 1 * 10 + 2 = 12. "F05" is refused for its leading zero,
  // "F25" by the range check.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] != '0') {
    int number = 0;
    for (const char digit : name.substr(1)) {
      if (digit < '0' || digit > '9') return std::nullopt;
      number = number * 10 + (digit - '0');
    }
    if (number >= 1 && number <= 24) return FunctionKey{number};
  }
  return std::nullopt;
}

// Sets the modifier named `name`; false for an unknown name or one already set.
bool add_modifier(Modifiers& modifiers, std::string_view name) {
  bool* flag = name == "Ctrl"    ? &modifiers.ctrl
               : name == "Alt"   ? &modifiers.alt
               : name == "Shift" ? &modifiers.shift
                                 : nullptr;
  if (flag == nullptr || *flag) return false;
  *flag = true;
  return true;
}

}  // namespace

std::optional<Accelerator> parse_accelerator(std::string_view text) {
  Modifiers modifiers;
  // "Ctrl+Shift+Q" shrinks to "Shift+Q", then to "Q". An empty piece, as in "Ctrl++", is no
  // modifier name and fails here; "Ctrl+" leaves an empty key, which parse_key refuses.
  for (auto plus = text.find('+'); plus != std::string_view::npos; plus = text.find('+')) {
    if (!add_modifier(modifiers, text.substr(0, plus))) return std::nullopt;
    text.remove_prefix(plus + 1);
  }
  const std::optional<Key> key = parse_key(text);
  if (!key) return std::nullopt;
  return Accelerator{modifiers, *key};
}

std::string_view key_name(NamedKey key) {
  for (const auto& [named, name] : kNamedKeys) {
    if (named == key) return name;
  }
  // Reached only for a value that is not in the table.
  return {};
}

std::string accelerator_text(const Accelerator& accelerator) {
  std::string text;
  if (accelerator.modifiers.ctrl) text += "Ctrl+";
  if (accelerator.modifiers.alt) text += "Alt+";
  if (accelerator.modifiers.shift) text += "Shift+";
  if (const auto* character = std::get_if<CharacterKey>(&accelerator.key)) {
    text += character->character;
  } else if (const auto* function = std::get_if<FunctionKey>(&accelerator.key)) {
    text += 'F' + std::to_string(function->number);
  } else {
    text += key_name(std::get<NamedKey>(accelerator.key));
  }
  return text;
}

}  // namespace veltrano
