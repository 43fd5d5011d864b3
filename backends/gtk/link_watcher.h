// The link watcher: a script that the Linux web view runs in a script world of its own in the
// top-level document. It stops a plain click on one of the document's links that would take the
// document itself to an address the top-level document filter blocks, before the click becomes
// a navigation, and posts the address to the client instead. Where the engine announces the
// document's navigations before they start (the navigation API), it stops the others in the
// same way: a script's location, a form, a meta refresh or Refresh header. The address goes to
// the guard as a refused navigation, as the filter's refusal would; but the engine has started
// nothing: no web process for another site, none of the state it keeps for each navigation,
// nothing for a file: link, which the engine drops without a word, and no blank document that
// replaces the page. Whatever the script does not see (a redirect, a navigation another origin
// starts, a scheme the engine does not announce) is left to the engine and the filter. The
// addresses the script lets through are the filter's, from the same patterns.
#pragma once

#include <string>
#include <string_view>

namespace veltrano::gtk {

// The script world, invisible to the page's own scripts, and the name of its message handler.
inline constexpr std::string_view kLinkWatcherWorld = "veltrano-link-watcher";
inline constexpr std::string_view kLinkWatcherMessage = "blockedLink";

// The script, for the pages of `service_host`: it posts the link's address, serialised by the
// engine, as a string.
std::string top_level_link_watcher_script(std::string_view service_host);
std::string top_level_link_watcher_script();  // for the build's service host

}  // namespace veltrano::gtk
