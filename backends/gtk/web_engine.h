// The web engine's shared parts, chosen for a quick start and a small footprint: the web context
// (one per application, holding the built-in asset origin) and the persistent network session.
#pragma once

#include <webkit/webkit.h>

#include <filesystem>
#include <variant>

#include "gobject_ptr.h"
#include "platform/platform.h"

namespace veltrano::gtk {

GObjectPtr<WebKitWebContext> create_web_context();

// A session that keeps cookies, storage and the HTTP cache in `folder`, creating it when it is
// missing; an error when the folder cannot be created.
Result<GObjectPtr<WebKitNetworkSession>> create_network_session(
    const std::filesystem::path& folder);

// The web view's settings: developer tools as asked, script-opened windows reported.
GObjectPtr<WebKitSettings> create_web_settings(const WindowSettings& settings);

}  // namespace veltrano::gtk
