#include "main/track_page_load.h"

#include "main/fall_back.h"
#include "navigation/classify_link.h"

namespace veltrano {

void track_page_load(Window& window, const Url& url, PageLoadEvent event,
                     LoadGeneration& load_generation) {
  const LinkClass link_class = classify_link(url);
  // A failed load finishes too, so it silences the watchdogs just as a successful one does.
  if (event == PageLoadEvent::Started || link_class != LinkClass::Internal) return;
  end_connecting_state(window, load_generation);
}

}  // namespace veltrano
