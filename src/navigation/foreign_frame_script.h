// The rule that a document of another site inside a service page gets no voice of the client's
// window, as a script that each engine runs in every document of the view, frames included,
// before the document's own scripts, in the page's world: neither engine's dialog, fullscreen
// and print events say for certain which document asks.
//
// In a document of another origin than the service's, alert, confirm and prompt return as if
// dismissed and requestStorageAccess() fails; in any document but the top-level one,
// requestFullscreen() fails and print() does nothing, so that only the service's own page may
// fill the view or print (the client's keys print as ever). The replacements cannot be redefined
// or deleted by the document.
#pragma once

#include <string>
#include <string_view>

namespace veltrano {

// For the build's service origin.
std::string foreign_frame_script();

// For `service_origin` ("https://" and the host, as a document's origin reads).
std::string foreign_frame_script(std::string_view service_origin);

}  // namespace veltrano
