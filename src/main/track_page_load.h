// The page-load handler of the main window: a finished service page ends the connecting state, a
// failed one gives way to the recovery page.
#pragma once

#include "main/shell_state.h"
#include "platform/platform.h"
#include "url/url.h"

namespace veltrano {

void track_page_load(Window& window, const Url& url, PageLoadEvent event,
                     LoadGeneration& load_generation);

}  // namespace veltrano
