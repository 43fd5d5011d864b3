// The core's rules that only a page's own scripts can keep: scripts that each engine runs in
// every document of the view, frames included, before the document's own scripts, in the page's
// world (see foreign_frame_script and popup_form_script).
#pragma once

#include <string>
#include <vector>

namespace veltrano {

// For the build's service origin, in the order the engine is to add them.
std::vector<std::string> document_scripts();

}  // namespace veltrano
