#include "opener.h"

#include <gio/gio.h>

#include <string>

#include "client_environment.h"
#include "gobject_ptr.h"

namespace veltrano::gtk {

bool launch_default_handler(std::string_view url) {
  const std::string text(url);
  // A plain launch context: GDK's one may only be used on the main loop's thread.
  auto context = adopt(g_app_launch_context_new());
  keep_client_environment_out_of(context.get());
  GError* error = nullptr;
  const bool launched = g_app_info_launch_default_for_uri(text.c_str(), context.get(), &error);
  g_clear_error(&error);
  return launched;
}

}  // namespace veltrano::gtk
