#include "context_menu.h"

#include <optional>
#include <vector>

#include "main/handle_download.h"

namespace veltrano::gtk {
namespace {

// For an item that saves a file, the address of the file (null when the hit has none);
// nullopt for any other item.
std::optional<const char*> saved_file(WebKitContextMenuAction action, WebKitHitTestResult* hit) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
      return webkit_hit_test_result_get_link_uri(hit);
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
      return webkit_hit_test_result_get_image_uri(hit);
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK:
      return webkit_hit_test_result_get_media_uri(hit);
    default:
      return std::nullopt;
  }
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult* hit,
                         gpointer) {
  std::vector<WebKitContextMenuItem*> refused;
  for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(node->data);
    const std::optional<const char*> file =
        saved_file(webkit_context_menu_item_get_stock_action(item), hit);
    if (file && (*file == nullptr || !download_may_be_offered(*file))) refused.push_back(item);
  }
  for (WebKitContextMenuItem* item : refused) webkit_context_menu_remove(menu, item);
  return FALSE;  // the menu shows, as trimmed
}

}  // namespace

void trim_context_menus(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace veltrano::gtk
