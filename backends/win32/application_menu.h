// The application-wide menu built from the core's MenuBar description: a native menu bar for
// each window that shows it, an accelerator table whose keys send the same commands as the
// items, and the map from a command number back to the item's id.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/platform.h"

namespace veltrano::win32 {

class ApplicationMenu {
 public:
  static Result<std::unique_ptr<ApplicationMenu>> create(const MenuBar& bar);
  ~ApplicationMenu();
  ApplicationMenu(const ApplicationMenu&) = delete;
  ApplicationMenu& operator=(const ApplicationMenu&) = delete;

  // A new menu bar; a native menu belongs to one window, which destroys it with itself.
  HMENU create_menu_bar() const;
  HACCEL accelerators() const { return accelerators_; }
  // The id of the item that sends `command`, or nullopt for a command that is not ours.
  std::optional<std::string_view> item_id(WPARAM command) const;
  // The labels mark no letter of their own: the position in `menu` (a window's bar `bar`, or one
  // of the bar's menus) of the entry whose mnemonic is `key`, in either case; nullopt when none.
  std::optional<UINT> mnemonic_position(HMENU bar, HMENU menu, wchar_t key) const;
  // Whether `key` is the mnemonic of one of the bar's menus.
  bool opens_menu(wchar_t key) const;

 private:
  ApplicationMenu(MenuBar bar, std::vector<std::string> ids, HACCEL accelerators);

  MenuBar bar_;
  std::vector<std::string> ids_;  // command number = index + kFirstCommand
  HACCEL accelerators_;
};

// The accelerator-table entry that sends `command` for `accelerator`.
ACCEL native_accelerator(const Accelerator& accelerator, WORD command);
// The item's label as a menu shows it: "&" kept literal, the accelerator after a tab.
std::wstring menu_item_text(const MenuItem& item);

}  // namespace veltrano::win32
