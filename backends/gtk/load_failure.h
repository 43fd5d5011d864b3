// Which of the engine's failed loads are loads that got no document: the network, the name
// look-up, TLS or a time limit failed. The others keep their meaning: a refusal by policy (the
// client's own rule list, the engine's refusal of an address it cannot show), a load the engine
// cancelled because a newer one replaced it or a download took it over, and the engine's inner
// hand-over of a media document.
#pragma once

#include <glib.h>

namespace veltrano::gtk {

bool failed_without_document(const GError* error);

}  // namespace veltrano::gtk
