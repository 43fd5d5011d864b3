#include "document_scripts.h"

#include <string>

#include "navigation/document_scripts.h"

namespace veltrano::gtk {

void add_document_scripts(WebKitWebView* view) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  for (const std::string& source : document_scripts()) {
    // In the page's world: the functions they replace are the page's.
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
  }
}

}  // namespace veltrano::gtk
