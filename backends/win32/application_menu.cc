#include "application_menu.h"

#include <utility>

#include "utf.h"

namespace veltrano::win32 {
namespace {

constexpr WORD kFirstCommand = 1;

struct NamedKey {
  std::string_view name;
  WORD key;
};
constexpr NamedKey kNamedKeys[] = {
    {"Home", VK_HOME},     {"End", VK_END},       {"Left", VK_LEFT},      {"Right", VK_RIGHT},
    {"Up", VK_UP},         {"Down", VK_DOWN},     {"PageUp", VK_PRIOR},   {"PageDown", VK_NEXT},
    {"Insert", VK_INSERT}, {"Delete", VK_DELETE}, {"Escape", VK_ESCAPE},  {"Enter", VK_RETURN},
    {"Tab", VK_TAB},       {"Space", VK_SPACE},   {"Backspace", VK_BACK},
};

std::optional<WORD> parse_key(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) return named.key;
  }
  if (name.size() == 1 &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
    return static_cast<WORD>(name[0]);  // virtual-key codes of letters and digits are ASCII
  }
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int number = 0;
    for (char digit : name.substr(1)) {
      if (digit < '0' || digit > '9') return std::nullopt;
      number = number * 10 + (digit - '0');
    }
    if (number >= 1 && number <= 24) return static_cast<WORD>(VK_F1 + number - 1);
  }
  return std::nullopt;
}

// Calls visit(item, command) for every item of the bar, in order, numbering the commands.
template <typename Visit>
void for_each_item(const MenuBar& bar, Visit&& visit) {
  WORD command = kFirstCommand;
  for (const Submenu& submenu : bar.menus) {
    for (const MenuEntry& entry : submenu.entries) {
      if (const auto* item = std::get_if<MenuItem>(&entry)) visit(*item, command++);
    }
  }
}

}  // namespace

std::optional<ACCEL> parse_accelerator(std::string_view text, WORD command) {
  ACCEL accel{};
  accel.fVirt = FVIRTKEY;
  accel.cmd = command;
  while (true) {
    const size_t plus = text.find('+');
    if (plus == std::string_view::npos || plus + 1 == text.size()) break;
    const std::string_view modifier = text.substr(0, plus);
    if (modifier == "Alt") {
      accel.fVirt |= FALT;
    } else if (modifier == "Ctrl") {
      accel.fVirt |= FCONTROL;
    } else if (modifier == "Shift") {
      accel.fVirt |= FSHIFT;
    } else {
      return std::nullopt;
    }
    text.remove_prefix(plus + 1);
  }
  const std::optional<WORD> key = parse_key(text);
  if (!key) return std::nullopt;
  accel.key = *key;
  return accel;
}

std::wstring menu_item_text(const MenuItem& item) {
  std::wstring text;
  for (wchar_t c : to_utf16(item.label)) {
    if (c == L'&') text += L'&';  // a single "&" would mark a mnemonic instead
    text += c;
  }
  if (item.accelerator) text += L"\t" + to_utf16(*item.accelerator);
  return text;
}

std::variant<std::unique_ptr<ApplicationMenu>, Error> ApplicationMenu::create(const MenuBar& bar) {
  std::vector<std::string> ids;
  std::vector<ACCEL> table;
  std::optional<Error> error;
  for_each_item(bar, [&](const MenuItem& item, WORD command) {
    ids.push_back(item.id);
    if (!item.accelerator || error) return;
    if (std::optional<ACCEL> accel = parse_accelerator(*item.accelerator, command)) {
      table.push_back(*accel);
    } else {
      error = Error{"unknown accelerator \"" + *item.accelerator + "\" for menu item " + item.id};
    }
  });
  if (error) return *error;
  if (ids.size() > 0xFFFF - kFirstCommand) return Error{"too many menu items"};

  HACCEL accelerators = nullptr;
  if (!table.empty()) {
    accelerators = CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
    if (!accelerators) return Error{"cannot create the menu's accelerator table"};
  }
  std::unique_ptr<ApplicationMenu> menu(new ApplicationMenu(bar, std::move(ids), accelerators));
  // Building one bar now reports a menu that cannot be created before any window needs it.
  HMENU probe = menu->create_menu_bar();
  if (!probe) return Error{"cannot create the menu bar"};
  DestroyMenu(probe);
  return menu;
}

ApplicationMenu::ApplicationMenu(MenuBar bar, std::vector<std::string> ids, HACCEL accelerators)
    : bar_(std::move(bar)), ids_(std::move(ids)), accelerators_(accelerators) {}

ApplicationMenu::~ApplicationMenu() {
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
}

HMENU ApplicationMenu::create_menu_bar() const {
  HMENU bar = CreateMenu();
  if (!bar) return nullptr;
  WORD command = kFirstCommand;
  for (const Submenu& submenu : bar_.menus) {
    HMENU popup = CreatePopupMenu();
    bool ok = popup != nullptr;
    for (const MenuEntry& entry : submenu.entries) {
      if (!ok) break;
      if (const auto* item = std::get_if<MenuItem>(&entry)) {
        const UINT flags = MF_STRING | (item->enabled ? MF_ENABLED : MF_GRAYED);
        ok = AppendMenuW(popup, flags, command++, menu_item_text(*item).c_str());
      } else {
        ok = AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
      }
    }
    if (ok) {
      ok = AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                       to_utf16(submenu.label).c_str());
    }
    if (!ok) {
      if (popup) DestroyMenu(popup);
      DestroyMenu(bar);  // destroys the popups already appended
      return nullptr;
    }
  }
  return bar;
}

std::optional<std::string_view> ApplicationMenu::item_id(WPARAM command) const {
  if (command < kFirstCommand || command - kFirstCommand >= ids_.size()) return std::nullopt;
  return ids_[command - kFirstCommand];
}

}  // namespace veltrano::win32
