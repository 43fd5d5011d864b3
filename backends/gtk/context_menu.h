// The web view's own context menu, less what the client does not let a page's content do.
#pragma once

#include <webkit/webkit.h>

namespace veltrano::gtk {

// Removes the items that would save another site's file: the engine fetches it from there at
// once, before any download rule is asked.
void trim_context_menus(WebKitWebView* view);

}  // namespace veltrano::gtk
