/*
 * Records which environment variables set_for_client set in this process, so that they can be told
 * from the user's own and unset for launched programs.
 */
#include "client_environment.h"

#include <algorithm>
#include <string>
#include <vector>

namespace veltrano::gtk {

namespace {

// Filled before the first thread starts, read afterwards.
std::vector<std::string>& set_here() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

bool set_for_client(const char* name, const char* value) {
  // A variable set to an empty string counts as set; a repeated call also stops here, so no name
  // is listed twice.
  if (g_getenv(name) != nullptr) return false;
  g_setenv(name, value, TRUE);
  set_here().emplace_back(name);
  return true;
}

bool set_by_client(const char* name) {
  const auto& names = set_here();
  return std::find(names.begin(), names.end(), name) != names.end();
}

void keep_client_environment_out_of(GAppLaunchContext* context) {
  for (const auto& name : set_here()) g_app_launch_context_unsetenv(context, name.c_str());
}

}  // namespace veltrano::gtk
