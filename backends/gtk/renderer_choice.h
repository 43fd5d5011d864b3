// Which GTK renderer draws the windows, chosen before GTK initialises.
#pragma once

namespace veltrano::gtk {

// Picks GTK's cairo renderer where its GL renderer would run on a software rasteriser, and leaves
// GTK's own choice elsewhere. A GSK_RENDERER set by the user always wins. Call before GTK
// initialises, while the process has one thread. The choice stays with the client (see
// client_environment.h).
void choose_renderer_for_machine();

}  // namespace veltrano::gtk
