// HTTP authentication: the engine's own login prompt may ask for the service's credentials, and
// for nobody else's; what a user types there goes to the host that asked.
#pragma once

#include "platform/platform.h"
#include "url/url.h"

namespace veltrano {

// True when the engine may prompt for `url`'s credentials: a service address, asked for by the
// top-level document or by a document the engine cannot place. A frame's request is cancelled
// even for the service, since the user cannot see who is asking.
bool allow_login_prompt(const Url& url, RequestFrame frame);

}  // namespace veltrano
