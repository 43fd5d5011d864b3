// The native menu and accelerator table built from the core's menu description.
#include "application_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace veltrano::win32 {
namespace {

MenuItem item(std::string id, std::string label, std::string_view accelerator = {},
              char mnemonic = 0) {
  return MenuItem{
      .id = std::move(id),
      .label = std::move(label),
      .accelerator = accelerator.empty() ? std::nullopt : parse_accelerator(accelerator),
      .mnemonic = mnemonic};
}

MenuBar shell_like_bar() {
  return MenuBar{.menus = {
                     Submenu{.label = "页面",
                             .entries = {item("home", "首页", "Alt+Home", 'h'),
                                         item("back", "返回", "Alt+Left", 'b'),
                                         item("refresh", "刷新 / 重新连接", "F5", 'r'),
                                         MenuSeparator{}, item("browser", "在浏览器打开", {}, 'o'),
                                         MenuSeparator{}, item("quit", "退出", {}, 'q')},
                             .mnemonic = 'p'},
                     Submenu{.label = "帮助",
                             .entries = {item("about", "关于Veltrano", {}, 'a')},
                             .mnemonic = 'h'},
                 }};
}

// Looks the entry up by position because a separator has no useful command number. The zeroed
// buffer makes an entry without text come back as an empty string, and text beyond 127 characters
// is cut.
std::wstring menu_text(HMENU menu, int position) {
  wchar_t text[128] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
  return text;
}

TEST(NativeAccelerator, MapsModifiersAndKeys) {
  struct Case {
    const char* text;
    BYTE flags;
    WORD key;
  };
  // Letters and digits are their own virtual-key codes, hence 'Q' and '0'. Every row needs
  // FVIRTKEY, since without it Windows reads the key field as a character code.
  const Case cases[] = {
      {"Alt+Home", FVIRTKEY | FALT, VK_HOME},
      {"Alt+Left", FVIRTKEY | FALT, VK_LEFT},
      {"F5", FVIRTKEY, VK_F5},
      {"F24", FVIRTKEY, VK_F24},
      {"Ctrl+Shift+Q", FVIRTKEY | FCONTROL | FSHIFT, 'Q'},
      {"Ctrl+0", FVIRTKEY | FCONTROL, '0'},
      {"PageUp", FVIRTKEY, VK_PRIOR},
      {"PageDown", FVIRTKEY, VK_NEXT},
      {"Enter", FVIRTKEY, VK_RETURN},
      {"Backspace", FVIRTKEY, VK_BACK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Accelerator> accelerator = parse_accelerator(c.text);
    ASSERT_TRUE(accelerator);
    // The 7 is an arbitrary command number that must come out unchanged in the cmd field.
    const ACCEL accel = native_accelerator(*accelerator, 7);
    EXPECT_EQ(accel.fVirt, c.flags);
    EXPECT_EQ(accel.key, c.key);
    EXPECT_EQ(accel.cmd, 7);
  }
}

// Windows takes a single ampersand in a menu text as the mark of a mnemonic, so a literal one has
// to be doubled. The tab moves the accelerator into its own column.
TEST(MenuItemText, ShowsTheAcceleratorAfterATabAndKeepsAmpersands) {
  EXPECT_EQ(menu_item_text(item("home", "首页", "Alt+Home")), L"首页\tAlt+Home");
  EXPECT_EQ(menu_item_text(item("quit", "退出")), L"退出");
  EXPECT_EQ(menu_item_text(item("x", "A & B")), L"A && B");
}

TEST(ApplicationMenu, BuildsTheBarInOrderWithSeparators) {
  auto created = ApplicationMenu::create(shell_like_bar());
  ASSERT_TRUE(created);
  const auto& menu = *created;

  HMENU bar = menu->create_menu_bar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(menu_text(bar, 0), L"页面");
  EXPECT_EQ(menu_text(bar, 1), L"帮助");

  HMENU page = GetSubMenu(bar, 0);
  const std::vector<std::wstring> expected = {L"首页\tAlt+Home",
                                              L"返回\tAlt+Left",
                                              L"刷新 / 重新连接\tF5",
                                              L"",
                                              L"在浏览器打开",
                                              L"",
                                              L"退出"};
  ASSERT_EQ(GetMenuItemCount(page), static_cast<int>(expected.size()));
  std::vector<std::string> ids;
  for (int position = 0; position < GetMenuItemCount(page); ++position) {
    SCOPED_TRACE(position);
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE;
    ASSERT_TRUE(GetMenuItemInfoW(page, static_cast<UINT>(position), TRUE, &info));
    if (expected[position].empty()) {
      EXPECT_TRUE(info.fType & MFT_SEPARATOR);
      continue;
    }
    EXPECT_EQ(menu_text(page, position), expected[position]);
    EXPECT_FALSE(info.fState & MFS_DISABLED);
    ASSERT_TRUE(menu->item_id(info.wID));
    ids.emplace_back(*menu->item_id(info.wID));
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"home", "back", "refresh", "browser", "quit"}));

  HMENU help = GetSubMenu(bar, 1);
  ASSERT_EQ(GetMenuItemCount(help), 1);
  EXPECT_EQ(menu_text(help, 0), L"关于Veltrano");
  EXPECT_EQ(menu->item_id(GetMenuItemID(help, 0)), "about");
  EXPECT_FALSE(menu->item_id(0));
  EXPECT_FALSE(menu->item_id(1000));
  DestroyMenu(bar);
}

// The letters answer WM_MENUCHAR: positions count separators, each menu has letters of its own.
TEST(ApplicationMenu, FindsTheMnemonicsOfTheBarAndOfEachMenu) {
  auto created = ApplicationMenu::create(shell_like_bar());
  ASSERT_TRUE(created);
  const auto& menu = *created;
  HMENU bar = menu->create_menu_bar();
  ASSERT_NE(bar, nullptr);
  HMENU page = GetSubMenu(bar, 0);
  HMENU help = GetSubMenu(bar, 1);
  HMENU other = CreatePopupMenu();
  struct Case {
    HMENU menu;
    wchar_t key;
    std::optional<UINT> position;
  };
  const Case cases[] = {
      {bar, L'p', 0u},
      {bar, L'H', 1u},
      {bar, L'q', std::nullopt},
      {page, L'h', 0u},
      {page, L'r', 2u},
      {page, L'o', 4u},
      {page, L'Q', 6u},
      {page, L'a', std::nullopt},
      {help, L'a', 0u},
      {help, L'h', std::nullopt},
      {other, L'h', std::nullopt},
      {page, L'页', std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "menu " << c.menu << ", key " << static_cast<int>(c.key));
    EXPECT_EQ(menu->mnemonic_position(bar, c.menu, c.key), c.position);
  }
  EXPECT_TRUE(menu->opens_menu(L'P'));
  EXPECT_TRUE(menu->opens_menu(L'h'));
  EXPECT_FALSE(menu->opens_menu(L'q'));
  DestroyMenu(other);
  DestroyMenu(bar);
}

TEST(ApplicationMenu, AcceleratorsSendTheItemsCommands) {
  auto created = ApplicationMenu::create(shell_like_bar());
  ASSERT_TRUE(created);
  const auto& menu = *created;
  ACCEL table[8];
  const int count = CopyAcceleratorTableW(menu->accelerators(), table, 8);
  ASSERT_EQ(count, 3);
  const std::pair<WORD, const char*> expected[] = {
      {VK_HOME, "home"}, {VK_LEFT, "back"}, {VK_F5, "refresh"}};
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(table[i].key, expected[i].first);
    EXPECT_EQ(menu->item_id(table[i].cmd), expected[i].second);
  }
}

// The commands a window receives from its accelerators.
LRESULT CALLBACK record_commands(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The high word is 1 for a command from an accelerator and 0 for one from a menu. The messages
  // sent while the window is being created, before its user data is set, pass on to the default
  // procedure.
  if (message == WM_COMMAND && HIWORD(wparam) == 1) {
    reinterpret_cast<std::vector<WORD>*>(GetWindowLongPtrW(window, GWLP_USERDATA))
        ->push_back(LOWORD(wparam));
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Runs `undo` when the scope ends, also when an assertion ends the test early: what a test changes
// of the thread and the process must not reach the tests after it.
template <typename Undo>
struct Restore {
  Undo undo;
  ~Restore() { undo(); }
};

// The menu's table translates a key with exactly the modifiers of the item, as the thread's key
// state holds them: none more, none fewer.
TEST(ApplicationMenu, TheTableTranslatesExactlyTheModifiers) {
  auto created = ApplicationMenu::create(shell_like_bar());
  ASSERT_TRUE(created);
  const auto& menu = *created;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = record_commands;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"VeltranoAcceleratorTest";
  ASSERT_TRUE(RegisterClassExW(&window_class));
  const Restore unregister{
      [&window_class] { UnregisterClassW(window_class.lpszClassName, window_class.hInstance); }};
  HWND window = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, window_class.hInstance, nullptr);
  ASSERT_TRUE(window);
  const Restore destroy{[window] { DestroyWindow(window); }};
  std::vector<WORD> commands;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&commands));
  BYTE held[256] = {};
  ASSERT_TRUE(GetKeyboardState(held));
  const Restore keys{[&held] { SetKeyboardState(held); }};

  struct Case {
    UINT key;
    BYTE modifiers;  // FALT, FCONTROL, FSHIFT
    const char* id;  // null: not an accelerator, the page gets the key
  };
  const Case cases[] = {
      {VK_HOME, FALT, "home"},
      {VK_LEFT, FALT, "back"},
      {VK_F5, 0, "refresh"},
      {VK_HOME, 0, nullptr},
      {VK_LEFT, 0, nullptr},
      {VK_F5, FCONTROL, nullptr},
      {VK_HOME, FALT | FSHIFT, nullptr},
      {VK_F5, FALT, nullptr},
      {'A', 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " with " << int{c.modifiers});
    BYTE pressed[256];
    std::copy(std::begin(held), std::end(held), std::begin(pressed));
    pressed[VK_MENU] = (c.modifiers & FALT) ? 0x80 : 0;
    pressed[VK_CONTROL] = (c.modifiers & FCONTROL) ? 0x80 : 0;
    pressed[VK_SHIFT] = (c.modifiers & FSHIFT) ? 0x80 : 0;
    ASSERT_TRUE(SetKeyboardState(pressed));
    const bool alt = (c.modifiers & FALT) != 0;
    MSG message{};
    message.hwnd = window;
    message.message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    message.wParam = c.key;
    message.lParam = alt ? 1 | (1 << 29) : 1;
    commands.clear();
    const bool translated = TranslateAcceleratorW(window, menu->accelerators(), &message) != 0;
    if (!c.id) {
      EXPECT_FALSE(translated);
      EXPECT_TRUE(commands.empty());
      continue;
    }
    EXPECT_TRUE(translated);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(menu->item_id(commands[0]), c.id);
  }
}

}  // namespace
}  // namespace veltrano::win32
