// Variables that the client sets for itself and for the engine's processes, which inherit them,
// before GTK initialises; the programs it launches for the user get the user's environment.
#pragma once

#include <gio/gio.h>

namespace veltrano::gtk {

// Sets `name` to `value` unless the user has set it; returns whether it was set here. Call while
// the process has one thread.
bool set_for_client(const char* name, const char* value);

// Whether set_for_client set `name`.
bool set_by_client(const char* name);

// Unsets in `context` every variable that set_for_client set.
void keep_client_environment_out_of(GAppLaunchContext* context);

}  // namespace veltrano::gtk
