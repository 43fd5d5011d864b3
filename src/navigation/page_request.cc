/*
 * Turns the engine's report of a request into who asked, and from that and the user's gesture
 * decides whether a dialog may appear and what becomes of a new window. The functions keep no
 * state of their own; the memory of declined requests is only passed along in PageAsk.
 */
#include "navigation/page_request.h"

#include <optional>
#include <utility>

#include "main/compiled_addresses.h"
#include "navigation/classify_link.h"

namespace veltrano {
namespace {

bool same_origin(const Url& a, const Url& b) {
  // Ports compare with defaults filled in, so an https address without a port and one with 443
  // share an origin.
  return a.scheme() == b.scheme() && a.host() == b.host() &&
         a.port_or_default() == b.port_or_default();
}

}  // namespace

RequestSource request_source(std::string_view initiator_url) {
  if (initiator_url.empty()) return RequestSource::Unknown;
  const std::optional<Url> initiator = parse_url(initiator_url);
  if (!initiator) return RequestSource::Unknown;
  return same_origin(*initiator, service_home()) || same_origin(*initiator, recovery_page())
             ? RequestSource::OwnDocument
             : RequestSource::ForeignDocument;
}

PageAsk page_ask(const NavigationRequest& request, std::shared_ptr<DeclinedRequests> declined) {
  return {.source = request_source(request.initiator_url),
          .gesture = request.gesture,
          .declined = std::move(declined)};
}

bool page_may_ask(RequestSource source, UserGesture gesture, bool declined_in_document) {
  // A gesture outweighs both a foreign source and an earlier refusal.
  if (gesture == UserGesture::Yes) return true;
  return source != RequestSource::ForeignDocument && !declined_in_document;
}

bool opens_empty_window(std::string_view address) {
  return address.empty() || address == "about:blank";
}

NewWindowAction decide_new_window(const std::optional<Url>& target, RequestSource source,
                                  UserGesture gesture) {
  // Decided before the source is looked at, so a foreign frame's link off the service is handed
  // off too, not dropped here.
  if (target && classify_link(*target) != LinkClass::Internal) return NewWindowAction::HandOff;
  const NewWindowAction in_the_pages_name =
      target ? NewWindowAction::NavigateFromThePage : NewWindowAction::StandIn;
  switch (source) {
    case RequestSource::OwnDocument:
      return in_the_pages_name;
    case RequestSource::ForeignDocument:
      return NewWindowAction::Drop;
    case RequestSource::Unknown:
      break;
  }
  // Only a certain Yes is enough: a gesture of Unknown drops the request just as No does.
  return gesture == UserGesture::Yes ? in_the_pages_name : NewWindowAction::Drop;
}

}  // namespace veltrano
