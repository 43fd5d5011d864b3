#include "opener.h"

#include <gio/gio.h>

#include <string>

namespace veltrano::gtk {

bool launch_default_handler(std::string_view url) {
  const std::string text(url);
  GError* error = nullptr;
  // No launch context: GDK's one may only be used on the main loop's thread.
  const bool launched = g_app_info_launch_default_for_uri(text.c_str(), nullptr, &error);
  g_clear_error(&error);
  return launched;
}

}  // namespace veltrano::gtk
