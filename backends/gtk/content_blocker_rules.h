// The top-level document filter in the form WebKit enforces it: a content-blocker rule list.
#pragma once

#include <string>
#include <string_view>

namespace veltrano::gtk {

// The rule list in WebKit's content-blocker JSON: block every top-level document, then let the
// core's patterns (top_level_document_patterns) through; and block every link's ping.
std::string top_level_content_blocker_rules(std::string_view service_host);
std::string top_level_content_blocker_rules();  // for the build's service host

}  // namespace veltrano::gtk
