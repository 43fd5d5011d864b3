/*
 * Turns the core's menu description into GTK objects in one pass: each submenu becomes a GMenu of
 * sections, and each item an action on the application plus a menu entry that refers to it by
 * name. A click or an accelerator reaches the action through that name, and its handler passes the
 * item's id to the one callback that the items share. The first item that fails ends the build
 * before the bar is set.
 */
#include "menu_model.h"

#include <iterator>
#include <memory>
#include <string>

#include "gobject_ptr.h"

namespace veltrano::gtk {

namespace {

// Indexed by NamedKey's value, so the order here must be the enum's; the assertion below compares
// only the count.
constexpr guint kNamedKeys[] = {
    GDK_KEY_Home,   GDK_KEY_End,     GDK_KEY_Left,      GDK_KEY_Right,  GDK_KEY_Up,
    GDK_KEY_Down,   GDK_KEY_Page_Up, GDK_KEY_Page_Down, GDK_KEY_Insert, GDK_KEY_Delete,
    GDK_KEY_Escape, GDK_KEY_Return,  GDK_KEY_Tab,       GDK_KEY_space,  GDK_KEY_BackSpace,
};
static_assert(std::size(kNamedKeys) == static_cast<std::size_t>(NamedKey::Backspace) + 1);

guint key_value(const Key& key) {
  if (const auto* character = std::get_if<CharacterKey>(&key)) {
    // GTK matches accelerators on the lower-case key.
    return gdk_keyval_to_lower(gdk_unicode_to_keyval(static_cast<guint32>(character->character)));
  }
  if (const auto* function = std::get_if<FunctionKey>(&key)) {
    // GDK numbers its function keys consecutively, so number 1 adds nothing and number 5 gives
    // GDK_KEY_F1 + 4, which is GDK_KEY_F5.
    return GDK_KEY_F1 + static_cast<guint>(function->number - 1);
  }
  return kNamedKeys[static_cast<std::size_t>(std::get<NamedKey>(key))];
}

}  // namespace

std::string to_gtk_accelerator(const Accelerator& accelerator) {
  auto modifiers = GdkModifierType{};
  if (accelerator.modifiers.ctrl)
    modifiers = static_cast<GdkModifierType>(modifiers | GDK_CONTROL_MASK);
  if (accelerator.modifiers.alt) modifiers = static_cast<GdkModifierType>(modifiers | GDK_ALT_MASK);
  if (accelerator.modifiers.shift)
    modifiers = static_cast<GdkModifierType>(modifiers | GDK_SHIFT_MASK);
  g_autofree char* name = gtk_accelerator_name(key_value(accelerator.key), modifiers);
  return name;
}

namespace {

// One per action, owned by its signal connection; the shared pointer keeps the callback alive for
// as long as an action can still call it.
struct ItemListener {
  std::string id;
  std::shared_ptr<std::function<void(std::string_view)>> on_item;
};

void on_activate(GSimpleAction*, GVariant*, gpointer data) {
  const auto* listener = static_cast<ItemListener*>(data);
  (*listener->on_item)(listener->id);
}

Result<void> add_item(GtkApplication* application, GMenu* section, const MenuItem& item,
                      const std::shared_ptr<std::function<void(std::string_view)>>& on_item) {
  // The lookup sees the actions added so far, so of two items with the same id the second is
  // refused before anything is added for it; g_action_map_add_action would otherwise replace the
  // first one's action silently.
  if (!g_action_name_is_valid(item.id.c_str()) ||
      g_action_map_lookup_action(G_ACTION_MAP(application), item.id.c_str()) != nullptr) {
    return Error{"the menu item id \"" + item.id + "\" is not a valid, unique action name"};
  }
  const std::string accelerator = item.accelerator ? to_gtk_accelerator(*item.accelerator) : "";
  auto action = adopt(g_simple_action_new(item.id.c_str(), nullptr));
  g_simple_action_set_enabled(action.get(), item.enabled);
  g_signal_connect_data(action.get(), "activate", G_CALLBACK(on_activate),
                        give_to_glib(ItemListener{item.id, on_item}),
                        freed_with_closure<ItemListener>, GConnectFlags{});
  g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(action.get()));

  const std::string detailed = "app." + item.id;
  g_menu_append(section, item.label.c_str(), detailed.c_str());
  if (!accelerator.empty()) {
    const char* accelerators[] = {accelerator.c_str(), nullptr};
    gtk_application_set_accels_for_action(application, detailed.c_str(), accelerators);
  }
  return {};
}

}  // namespace

Result<void> install_menu_bar(GtkApplication* application, const MenuBar& bar,
                              std::function<void(std::string_view id)> on_item) {
  auto shared_on_item = std::make_shared<std::function<void(std::string_view)>>(std::move(on_item));
  auto menu_bar = adopt(g_menu_new());
  for (const Submenu& submenu : bar.menus) {
    // A GMenu has no separator item: separators fall between its sections.
    auto menu = adopt(g_menu_new());
    auto section = adopt(g_menu_new());
    for (const MenuEntry& entry : submenu.entries) {
      if (const auto* item = std::get_if<MenuItem>(&entry)) {
        if (Result<void> added = add_item(application, section.get(), *item, shared_on_item);
            !added) {
          return added;
        }
      } else {
        g_menu_append_section(menu.get(), nullptr, G_MENU_MODEL(section.get()));
        section = adopt(g_menu_new());
      }
    }
    // Closes the last section, which no separator follows: the entries A, B, separator, C give the
    // sections [A, B] and [C].
    g_menu_append_section(menu.get(), nullptr, G_MENU_MODEL(section.get()));
    g_menu_append_submenu(menu_bar.get(), submenu.label.c_str(), G_MENU_MODEL(menu.get()));
  }
  gtk_application_set_menubar(application, G_MENU_MODEL(menu_bar.get()));
  return {};
}

}  // namespace veltrano::gtk
