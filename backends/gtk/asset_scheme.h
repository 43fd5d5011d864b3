// The built-in asset origin: the custom URI scheme under which the recovery page and its logo
// are served to the web view.
#pragma once

#include <webkit/webkit.h>

namespace veltrano::gtk {

// Registers the scheme on `context`, as local (remote pages cannot load from it) and secure (its
// pages count as a secure context, like https).
void register_asset_scheme(WebKitWebContext* context);

}  // namespace veltrano::gtk
