// Which GTK renderer draws the windows, chosen before GTK initialises.
#pragma once

namespace veltrano::gtk {

// Picks GTK's cairo renderer where its GL renderer would run on a software rasteriser, and leaves
// GTK's own choice elsewhere. A GSK_RENDERER set by the user always wins. Call before GTK
// initialises, while the process has one thread. The choice stays with the client (see
// client_environment.h).
void choose_renderer_for_machine();

// Where the client chose the cairo renderer, turns GTK's overlay scroll bars off for its windows
// and, through the engine, for its pages: their fading is an animation that the CPU draws frame by
// frame after every load. Classic scroll bars stand still. Call once GTK has initialised, before
// the web context exists.
void keep_scroll_bars_still();

}  // namespace veltrano::gtk
