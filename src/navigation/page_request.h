// What a page may still ask of the user, and in whose name. A request that a page makes (a
// navigation off the service, a new window) can bring a dialog in front of the user, or move the
// main window; neither may happen because a document of another site wants it, and a page may
// not bring a dialog back again and again after the user declined it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/platform.h"
#include "url/url.h"

namespace veltrano {

// Who made a request, from the initiator's address that the engine reports.
enum class RequestSource {
  OwnDocument,      // a page of the service, or the client's recovery page
  ForeignDocument,  // a document of any other origin: a frame of another site, mostly
  Unknown,          // the engine does not tell (or the page sends no Referer)
};

RequestSource request_source(std::string_view initiator_url);

// Which of its documents' requests the user declined. Once the user has answered a document's
// request with Cancel (or closed the refusal notice it brought), that document asks nothing more
// without a new gesture of the user's. The event loop moves the document on at each committed
// top-level document; the dialog's worker records the answer.
class DeclinedRequests {
 public:
  std::uint64_t current_document() const { return document_.load(); }
  bool declined_in_current_document() const { return declined_in_.load() == document_.load(); }
  void new_document() { document_.fetch_add(1); }
  void declined(std::uint64_t document) { declined_in_.store(document); }

 private:
  std::atomic<std::uint64_t> document_{1};
  std::atomic<std::uint64_t> declined_in_{0};
};

// A page's request, and what the client remembers of the user's answers to the page's requests.
struct PageAsk {
  RequestSource source = RequestSource::Unknown;
  UserGesture gesture = UserGesture::Unknown;
  std::shared_ptr<DeclinedRequests> declined;
};

PageAsk page_ask(const NavigationRequest& request, std::shared_ptr<DeclinedRequests> declined);

// Whether a page's request may bring the confirmation or the refusal notice at all; when not,
// it is dropped without a word, as a browser drops another site's frame navigating the page
// without the user's activation.
bool page_may_ask(RequestSource source, UserGesture gesture, bool declined_in_document);

// What becomes of a page's request for a new window, which the client never opens.
enum class NewWindowAction {
  Drop,                 // nothing happens
  HandOff,              // as a navigation off the service: the confirmation or the refusal notice
  NavigateFromThePage,  // the main window's own document navigates to it, as a link of it would
  StandIn,  // an empty window, addressed later: a hidden stand-in, whose address is decided then
};

// True for a request without an address of its own yet: empty, or about:blank.
bool opens_empty_window(std::string_view address);

// A page of the service opens in the main window only in the name of the service's own
// document, so that the load carries that document's cookies and fetch metadata and never more:
// another site's frame cannot make the window load a service page with the user's full session.
// Where the engine does not tell who asked, the user's gesture must. The same holds for an empty
// window (nullopt), which the page addresses later.
NewWindowAction decide_new_window(const std::optional<Url>& target, RequestSource source,
                                  UserGesture gesture);

}  // namespace veltrano
