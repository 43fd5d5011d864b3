#include "menu_model.h"

#include <memory>
#include <string>

#include "gobject_ptr.h"

namespace veltrano::gtk {

std::string to_gtk_accelerator(std::string_view text) {
  std::string result;
  for (;;) {
    const auto plus = text.find('+');
    if (plus == std::string_view::npos || plus + 1 == text.size()) break;
    const std::string_view modifier = text.substr(0, plus);
    if (modifier == "Ctrl" || modifier == "Control") {
      result += "<Control>";
    } else if (modifier == "Alt") {
      result += "<Alt>";
    } else if (modifier == "Shift") {
      result += "<Shift>";
    } else if (modifier == "Super") {
      result += "<Super>";
    } else {
      return {};
    }
    text.remove_prefix(plus + 1);
  }
  result += text;
  guint key = 0;
  GdkModifierType modifiers{};
  if (!gtk_accelerator_parse(result.c_str(), &key, &modifiers) || key == 0) return {};
  return result;
}

namespace {

struct ItemListener {
  std::string id;
  std::shared_ptr<std::function<void(std::string_view)>> on_item;
};

void on_activate(GSimpleAction*, GVariant*, gpointer data) {
  const auto* listener = static_cast<ItemListener*>(data);
  (*listener->on_item)(listener->id);
}

void free_listener(gpointer data, GClosure*) { delete static_cast<ItemListener*>(data); }

Status add_item(GtkApplication* application, GMenu* section, const MenuItem& item,
                const std::shared_ptr<std::function<void(std::string_view)>>& on_item) {
  if (!g_action_name_is_valid(item.id.c_str()) ||
      g_action_map_lookup_action(G_ACTION_MAP(application), item.id.c_str()) != nullptr) {
    return Error{"the menu item id \"" + item.id + "\" is not a valid, unique action name"};
  }
  std::string accelerator;
  if (item.accelerator) {
    accelerator = to_gtk_accelerator(*item.accelerator);
    if (accelerator.empty()) {
      return Error{"the accelerator \"" + *item.accelerator + "\" of the menu item \"" + item.id +
                   "\" is not understood"};
    }
  }
  auto action = adopt(g_simple_action_new(item.id.c_str(), nullptr));
  g_simple_action_set_enabled(action.get(), item.enabled);
  g_signal_connect_data(action.get(), "activate", G_CALLBACK(on_activate),
                        new ItemListener{item.id, on_item}, free_listener, GConnectFlags{});
  g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(action.get()));

  const std::string detailed = "app." + item.id;
  g_menu_append(section, item.label.c_str(), detailed.c_str());
  if (!accelerator.empty()) {
    const char* accelerators[] = {accelerator.c_str(), nullptr};
    gtk_application_set_accels_for_action(application, detailed.c_str(), accelerators);
  }
  return std::nullopt;
}

}  // namespace

Status install_menu_bar(GtkApplication* application, const MenuBar& bar,
                        std::function<void(std::string_view id)> on_item) {
  auto shared_on_item = std::make_shared<std::function<void(std::string_view)>>(std::move(on_item));
  auto menu_bar = adopt(g_menu_new());
  for (const Submenu& submenu : bar.menus) {
    // A GMenu has no separator item: separators fall between its sections.
    auto menu = adopt(g_menu_new());
    auto section = adopt(g_menu_new());
    for (const MenuEntry& entry : submenu.entries) {
      if (const auto* item = std::get_if<MenuItem>(&entry)) {
        if (Status error = add_item(application, section.get(), *item, shared_on_item)) {
          return error;
        }
      } else {
        g_menu_append_section(menu.get(), nullptr, G_MENU_MODEL(section.get()));
        section = adopt(g_menu_new());
      }
    }
    g_menu_append_section(menu.get(), nullptr, G_MENU_MODEL(section.get()));
    g_menu_append_submenu(menu_bar.get(), submenu.label.c_str(), G_MENU_MODEL(menu.get()));
  }
  gtk_application_set_menubar(application, G_MENU_MODEL(menu_bar.get()));
  return std::nullopt;
}

}  // namespace veltrano::gtk
