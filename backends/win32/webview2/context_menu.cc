#include "webview2/context_menu.h"

#include <optional>
#include <string>
#include <string_view>

#include <wrl/client.h>

#include "main/handle_download.h"
#include "webview2/callback.h"
#include "webview2/com_string.h"

namespace veltrano::win32::webview2 {
namespace {

using Microsoft::WRL::ComPtr;

// Where an item takes what it saves from: the items are known by their names, which the runtime
// keeps the same in every language and version.
enum class SavedFrom { Nothing, Link, Source };

SavedFrom saved_from(std::wstring_view name) {
  if (name == L"saveLinkAs") return SavedFrom::Link;
  if (name == L"saveImageAs" || name == L"saveMediaAs") return SavedFrom::Source;
  return SavedFrom::Nothing;
}

// The address of what the item saves; nullopt when the target has none.
std::optional<std::string> saved_address(ICoreWebView2ContextMenuTarget* target, SavedFrom from) {
  BOOL has = FALSE;
  LPWSTR uri = nullptr;
  if (!target) return std::nullopt;
  if (from == SavedFrom::Link) {
    if (FAILED(target->get_HasLinkUri(&has)) || !has) return std::nullopt;
    return take_string(target->get_LinkUri(&uri), uri);
  }
  if (FAILED(target->get_HasSourceUri(&has)) || !has) return std::nullopt;
  return take_string(target->get_SourceUri(&uri), uri);
}

// Whether the item may stay in the menu; nullopt when it cannot be read.
std::optional<bool> may_stay(ICoreWebView2ContextMenuItem* item,
                             ICoreWebView2ContextMenuTarget* target) {
  LPWSTR name = nullptr;
  const HRESULT named = item->get_Name(&name);
  const SavedFrom from = SUCCEEDED(named) && name ? saved_from(name) : SavedFrom::Nothing;
  CoTaskMemFree(name);
  if (FAILED(named)) return std::nullopt;
  if (from == SavedFrom::Nothing) return true;
  const std::optional<std::string> address = saved_address(target, from);
  return address && download_may_be_offered(*address);
}

HRESULT on_context_menu(ICoreWebView2ContextMenuRequestedEventArgs* args) {
  ComPtr<ICoreWebView2ContextMenuItemCollection> items;
  UINT32 count = 0;
  // A menu that cannot be checked is not shown at all.
  if (FAILED(args->get_MenuItems(&items)) || !items || FAILED(items->get_Count(&count))) {
    return args->put_Handled(TRUE);
  }
  // Without a target, no item has an address to save from.
  ComPtr<ICoreWebView2ContextMenuTarget> target;
  if (FAILED(args->get_ContextMenuTarget(&target))) target.Reset();
  // From the end, so that a removal moves none of the items still to be read.
  for (UINT32 index = count; index-- > 0;) {
    ComPtr<ICoreWebView2ContextMenuItem> item;
    const std::optional<bool> stays = SUCCEEDED(items->GetValueAtIndex(index, &item)) && item
                                          ? may_stay(item.Get(), target.Get())
                                          : std::nullopt;
    if (!stays || (!*stays && FAILED(items->RemoveValueAtIndex(index)))) {
      return args->put_Handled(TRUE);
    }
  }
  return S_OK;
}

}  // namespace

HRESULT trim_context_menus(ICoreWebView2_11* web_view) {
  EventRegistrationToken token{};
  return web_view->add_ContextMenuRequested(
      make_callback<ICoreWebView2ContextMenuRequestedEventHandler>(
          [](ICoreWebView2*, ICoreWebView2ContextMenuRequestedEventArgs* args) {
            return on_context_menu(args);
          })
          .Get(),
      &token);
}

}  // namespace veltrano::win32::webview2
