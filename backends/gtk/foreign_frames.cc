#include "foreign_frames.h"

#include <string>

#include "navigation/foreign_frame_script.h"

namespace veltrano::gtk {

void silence_foreign_frames(WebKitWebView* view) {
  const std::string source = foreign_frame_script();
  // In the page's world: the functions it replaces are the page's.
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
  webkit_user_script_unref(script);
}

}  // namespace veltrano::gtk
