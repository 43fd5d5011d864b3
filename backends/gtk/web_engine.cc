#include "web_engine.h"

#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "asset_scheme.h"
#include "veltrano/config/app_settings.h"

namespace veltrano::gtk {

GObjectPtr<WebKitWebContext> create_web_context() {
  auto context = adopt(webkit_web_context_new());
  // The client shows one service, a handful of pages: the document-browser model keeps a small
  // memory cache and a short back/forward cache instead of a browser's large ones, and still
  // keeps the disk cache (the document-viewer model would drop caching altogether).
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  register_asset_scheme(context.get());
  return context;
}

Result<GObjectPtr<WebKitNetworkSession>> create_network_session(
    const std::filesystem::path& folder) {
  const std::filesystem::path data = folder / "data";
  const std::filesystem::path cache = folder / "cache";
  for (const auto& path : {data, cache}) {
    if (g_mkdir_with_parents(path.c_str(), 0700) != 0) {
      return Error{"the web view's data folder " + path.string() +
                   " cannot be created: " + std::strerror(errno)};
    }
  }
  auto session = adopt(webkit_network_session_new(data.c_str(), cache.c_str()));
  // Without persistent storage the cookies (the service's login) would live in memory only.
  const std::string cookies = (data / "cookies.sqlite").string();
  webkit_cookie_manager_set_persistent_storage(
      webkit_network_session_get_cookie_manager(session.get()), cookies.c_str(),
      WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  // The first page of a start is the service's: its name is looked up while the window comes up.
  webkit_network_session_prefetch_dns(session.get(), std::string(config::kServiceHost).c_str());
  return session;
}

GObjectPtr<WebKitSettings> create_web_settings(const WindowSettings& settings) {
  auto web = adopt(webkit_settings_new());
  // Off: no inspector and no "Inspect Element" in the context menu.
  webkit_settings_set_enable_developer_extras(web.get(), settings.developer_tools);
  // Script-opened windows must reach the new-window handler (WebView2 reports them too); the
  // handler never lets one open.
  webkit_settings_set_javascript_can_open_windows_automatically(web.get(), TRUE);
  // A call of the service's needs its camera and microphone; whether it may have them is the
  // permission handler's to say, for each request.
  webkit_settings_set_enable_media_stream(web.get(), TRUE);
  // Pages of a web service draw fine on the CPU, and WebGL still works; leaving the GPU out
  // spares the web process its GL context and driver at no cost to start-up (the README has the
  // figures).
  webkit_settings_set_hardware_acceleration_policy(web.get(),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return web;
}

}  // namespace veltrano::gtk
