#include "navigation/handle_new_window.h"

#include "main/main_window.h"
#include "navigation/location_script.h"
#include "navigation/page_request.h"

namespace veltrano {
NewWindowResponse handle_new_window(const AppHandle& app, std::string_view address,
                                    const PageAsk& page,
                                    const std::shared_ptr<DialogGate>& dialog_gate) {
  const std::optional<Url> url = parse_url(address);
  if (!url && !opens_empty_window(address)) return NewWindowResponse::Deny;
  switch (decide_new_window(opens_empty_window(address) ? std::nullopt : url, page.source,
                            page.gesture)) {
    case NewWindowAction::StandIn:
      return NewWindowResponse::Create;
    case NewWindowAction::HandOff:
      hand_off_link(app, *url, dialog_gate, page);
      break;
    case NewWindowAction::NavigateFromThePage:
      // As a link of the document would: the request carries the document's Referer, cookies
      // and fetch metadata, as the engine would have sent them for the new window, and passes
      // the navigation handler like any other (connecting title, watchdog).
      if (const std::shared_ptr<Window> window = find_main_window(*app)) {
        window->evaluate_script(location_script(*url, HistoryEntry::Added));
      }
      break;
    case NewWindowAction::Drop:
      break;
  }
  return NewWindowResponse::Deny;
}

}  // namespace veltrano
