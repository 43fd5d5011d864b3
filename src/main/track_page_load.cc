#include "main/track_page_load.h"

#include "navigation/classify_link.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {

void track_page_load(Window& window, const Url& url, PageLoadEvent event,
                     LoadGeneration& load_generation) {
  const LinkClass link_class = classify_link(url);
  // A failed load finishes too, so it silences the watchdogs just as a successful one does.
  if (event != PageLoadEvent::Finished || link_class != LinkClass::Internal) return;
  load_generation.fetch_add(1);
  window.set_title(config::kProductTitle);
}

}  // namespace veltrano
