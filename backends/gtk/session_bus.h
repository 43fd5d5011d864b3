// The session bus, when the user's session has none.
#pragma once

namespace veltrano::gtk {

// Where the session has no bus and none can be started, tells GLib so before anything asks for
// one. Call before GTK initialises, while the process has one thread.
void skip_futile_session_bus_launch();

}  // namespace veltrano::gtk
