// Which GTK renderer draws the windows, chosen before GTK initialises.
#pragma once

#include <gio/gio.h>

namespace veltrano::gtk {

// Picks GTK's cairo renderer where its GL renderer would run on a software rasteriser, and leaves
// GTK's own choice elsewhere. A GSK_RENDERER set by the user always wins. Call before GTK
// initialises, while the process has one thread.
void choose_renderer_for_machine();

// Keeps the choice to this process: programs launched with `context` get the user's environment.
void keep_renderer_choice_out_of(GAppLaunchContext* context);

}  // namespace veltrano::gtk
