// The one rule by which the client decides what a URL is: a page of the service (shown in the
// main window), a link the system's default handler may open after confirmation, or a link the
// client refuses. Pure and allocation-free: callers classify the same URL again freely.
#pragma once

#include <string_view>

#include "url/url.h"

namespace veltrano {

enum class LinkClass { Internal, External, Unsupported };

// Against the build's service host.
LinkClass classify_link(const Url& url);

// Against `service_host` (lower-case ASCII, as the parser serialises hosts, no trailing dot).
LinkClass classify_link(const Url& url, std::string_view service_host);

// The schemes of the links that only another program of the system opens (mail, the phone):
// no document shows them, top-level or in a frame.
bool is_other_program_scheme(std::string_view scheme);

// "Internal", "External" or "Unsupported", for diagnostics.
std::string_view link_class_name(LinkClass value);

}  // namespace veltrano
