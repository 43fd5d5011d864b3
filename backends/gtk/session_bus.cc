#include "session_bus.h"

#include <glib.h>

#include "client_environment.h"

namespace veltrano::gtk {

namespace {

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";

// Where GLib looks for the bus when the session names no address, and how.
bool bus_in_runtime_folder() {
  char* path = g_build_filename(g_get_user_runtime_dir(), "bus", nullptr);
  const bool exists = g_file_test(path, G_FILE_TEST_EXISTS);
  g_free(path);
  return exists;
}

bool can_launch_bus() {
  char* program = g_find_program_in_path("dbus-launch");
  const bool found = program != nullptr;
  g_free(program);
  return found;
}

}  // namespace

void skip_futile_session_bus_launch() {
  // Without an address or the bus in the runtime folder GLib runs dbus-launch each time GTK, GIO or
  // WebKit asks for the bus: five times in this process, three in the network process and two in
  // the web process on the way to the first page, each a fork of a large process, and all in vain
  // where dbus-launch is not installed. An address of a transport that GLib does not know makes
  // each ask fail at once, as it would have failed anyway.
  if (g_getenv(kAddressVariable) != nullptr || bus_in_runtime_folder() || can_launch_bus()) return;
  set_for_client(kAddressVariable, "disabled:");
}

}  // namespace veltrano::gtk
