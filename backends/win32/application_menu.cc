/*
 * Turns the MenuBar description into native menus and an accelerator table that share one
 * numbering: items count up from kFirstCommand across the whole bar, and separators take no
 * number. create() numbers the items for the ids and the accelerators, and create_menu_bar()
 * counts them again in the same order, so a click and a key press send the same command and
 * item_id() finds the same id. The object holds its own copy of the description and owns the
 * accelerator table, while each menu bar it makes passes to the caller.
 */
#include "application_menu.h"

#include <cctype>
#include <iterator>
#include <utility>

#include "utf.h"

namespace veltrano::win32 {
namespace {

constexpr WORD kFirstCommand = 1;

// Indexed by the value of NamedKey, so the order must follow the enumerators; the assertion below
// checks only the number of entries.
constexpr WORD kNamedKeys[] = {
    VK_HOME,   VK_END,    VK_LEFT,   VK_RIGHT,  VK_UP,  VK_DOWN,  VK_PRIOR, VK_NEXT,
    VK_INSERT, VK_DELETE, VK_ESCAPE, VK_RETURN, VK_TAB, VK_SPACE, VK_BACK,
};
static_assert(std::size(kNamedKeys) == static_cast<std::size_t>(NamedKey::Backspace) + 1);

WORD virtual_key(const Key& key) {
  if (const auto* character = std::get_if<CharacterKey>(&key)) {
    return static_cast<WORD>(character->character);  // letters' and digits' codes are ASCII
  }
  if (const auto* function = std::get_if<FunctionKey>(&key)) {
    // Function keys have consecutive codes: number 5 gives VK_F1 + 4, which is VK_F5.
    return static_cast<WORD>(VK_F1 + function->number - 1);
  }
  return kNamedKeys[static_cast<std::size_t>(std::get<NamedKey>(key))];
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

bool is_mnemonic(char mnemonic, wchar_t key) {
  // A mnemonic of 0 means none. The limit on the key keeps it in the range std::tolower accepts.
  return mnemonic != 0 && key < 0x80 &&
         std::tolower(static_cast<unsigned char>(mnemonic)) == std::tolower(static_cast<int>(key));
}

}  // namespace

ACCEL native_accelerator(const Accelerator& accelerator, WORD command) {
  ACCEL accel{};
  // The key is a virtual-key code, as virtual_key() returns it, not a character code.
  accel.fVirt = FVIRTKEY;
  if (accelerator.modifiers.ctrl) accel.fVirt |= FCONTROL;
  if (accelerator.modifiers.alt) accel.fVirt |= FALT;
  if (accelerator.modifiers.shift) accel.fVirt |= FSHIFT;
  accel.key = virtual_key(accelerator.key);
  accel.cmd = command;
  return accel;
}

std::wstring menu_item_text(const MenuItem& item) {
  std::wstring text;
  for (wchar_t c : to_utf16(item.label)) {
    if (c == L'&') text += L'&';  // a single "&" would mark a mnemonic instead
    text += c;
  }
  if (item.accelerator) text += L"\t" + to_utf16(accelerator_text(*item.accelerator));
  return text;
}

Result<std::unique_ptr<ApplicationMenu>> ApplicationMenu::create(const MenuBar& bar) {
  std::vector<std::string> ids;
  std::vector<ACCEL> table;
  for_each_item(bar, [&](const MenuItem& item, WORD command) {
    ids.push_back(item.id);
    if (item.accelerator) table.push_back(native_accelerator(*item.accelerator, command));
  });
  // Command numbers must fit a WORD: at most 65534 items, numbered 1 to 65534.
  if (ids.size() > 0xFFFF - kFirstCommand) return Error{"too many menu items"};

  HACCEL accelerators = nullptr;
  // Windows makes no table without entries, so a bar without accelerators keeps a null handle,
  // which the destructor skips.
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
  // Must advance exactly as for_each_item does, disabled items included, or clicks would lead to
  // other items' ids.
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
      // A popup that failed before joining the bar is not yet the bar's, so it is destroyed on its
      // own.
      if (popup) DestroyMenu(popup);
      DestroyMenu(bar);  // destroys the popups already appended
      return nullptr;
    }
  }
  return bar;
}

std::optional<std::string_view> ApplicationMenu::item_id(WPARAM command) const {
  // Testing the lower bound first keeps the unsigned subtraction from wrapping. With three ids,
  // commands 1 to 3 give indexes 0 to 2, while 0 and 4 give nullopt. The view returned points into
  // ids_ and lasts as long as this object.
  if (command < kFirstCommand || command - kFirstCommand >= ids_.size()) return std::nullopt;
  return ids_[command - kFirstCommand];
}

std::optional<UINT> ApplicationMenu::mnemonic_position(HMENU bar, HMENU menu, wchar_t key) const {
  if (!bar || !menu) return std::nullopt;
  for (std::size_t index = 0; index < bar_.menus.size(); ++index) {
    const Submenu& submenu = bar_.menus[index];
    if (menu == bar) {
      if (is_mnemonic(submenu.mnemonic, key)) return static_cast<UINT>(index);
      continue;
    }
    // Popups were appended in the order of bar_.menus, so the same index finds both the native
    // menu and its description.
    if (GetSubMenu(bar, static_cast<int>(index)) != menu) continue;
    // Positions count separators, unlike command numbers: in item, separator, item, the last entry
    // is at position 2. Disabled items are passed over, and the first match wins.
    for (std::size_t position = 0; position < submenu.entries.size(); ++position) {
      const auto* item = std::get_if<MenuItem>(&submenu.entries[position]);
      if (item && item->enabled && is_mnemonic(item->mnemonic, key)) {
        return static_cast<UINT>(position);
      }
    }
    return std::nullopt;
  }
  return std::nullopt;
}

bool ApplicationMenu::opens_menu(wchar_t key) const {
  for (const Submenu& submenu : bar_.menus) {
    if (is_mnemonic(submenu.mnemonic, key)) return true;
  }
  return false;
}

}  // namespace veltrano::win32
