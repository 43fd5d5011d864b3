#include "main/track_page_load.h"

#include "main/fall_back.h"
#include "navigation/classify_link.h"

namespace veltrano {

void track_page_load(Window& window, const Url& url, PageLoadEvent event,
                     LoadGeneration& load_generation) {
  const LinkClass link_class = classify_link(url);
  if (event == PageLoadEvent::Started || link_class != LinkClass::Internal) return;
  // A service load that got no document leaves the engine's own error page, in its language and
  // without a way back; the recovery page offers one. It is never itself a service load, so a
  // failing service brings it once per attempt the user makes.
  if (event == PageLoadEvent::Failed) {
    give_up_load(window, load_generation);
    return;
  }
  end_connecting_state(window, load_generation);
}

}  // namespace veltrano
