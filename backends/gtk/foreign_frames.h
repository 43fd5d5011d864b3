// A document of another site inside a service page gets no voice of the client's window: its
// alert, confirm and prompt return as if dismissed, and it may not ask for its own storage. Only
// the service's top-level document may fill the view or print: a frame's requestFullscreen()
// fails and its print() does nothing.
//
// WebKitGTK's dialog, fullscreen and print signals do not say which document asks, so the rule
// is a script that every document of the view runs before its own, in the page's world (the
// functions it replaces are the page's). It cannot be undone by the document: the replacements
// cannot be redefined or deleted. The permission handler keeps its other requests.
#pragma once

#include <webkit/webkit.h>

#include <string>
#include <string_view>

namespace veltrano::gtk {

// The script, for the service's origin ("https://" and the host).
std::string foreign_frame_script(std::string_view service_origin);

// Before the first load.
void silence_foreign_frames(WebKitWebView* view);

}  // namespace veltrano::gtk
