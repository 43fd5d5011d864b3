#include "downloads.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "download_origin.h"
#include "gobject_ptr.h"
#include "gtk_window.h"
#include "main_loop_dispatch.h"
#include "request_header.h"

namespace veltrano::gtk {

namespace {

// A download as the core is told of it, and where it stands.
struct DownloadFacts {
  std::string url;
  DownloadOrigin origin;
  std::optional<std::filesystem::path> destination;
  bool failed = false;
  bool ended = false;  // "finished" was raised; an ended download takes no destination
};

struct Watch {
  std::weak_ptr<GtkWebWindow> window;
  LastAction last_action;
};

constexpr const char* kWatchKey = "veltrano-download-watch";

// The signals below are connected with the view as their object: GLib disconnects them when the
// view goes, so a download that outlives it reaches nothing.
Watch& watch_of(gpointer view) { return attached_to<Watch>(view, kWatchKey); }

DownloadFacts facts_of(WebKitDownload* download, const LastAction& last_action) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  DownloadFacts facts;
  const char* uri = webkit_uri_request_get_uri(request);
  facts.url = uri != nullptr ? uri : "";
  const std::string referer = request_header(request, "Referer");
  const std::string dest = request_header(request, "Sec-Fetch-Dest");
  const std::string mode = request_header(request, "Sec-Fetch-Mode");
  const std::string user = request_header(request, "Sec-Fetch-User");
  facts.origin = download_origin(
      facts.url, {.referer = referer, .fetch_dest = dest, .fetch_mode = mode, .fetch_user = user},
      last_action);
  return facts;
}

constexpr const char* kFactsKey = "veltrano-download";

DownloadFacts& facts(WebKitDownload* download) {
  return attached_to<DownloadFacts>(download, kFactsKey);
}

// On the main loop, when the core has answered. `finished` is the window's download_finished as
// it was when the download was asked about: the window may have gone since, and with it the
// report of a download's end.
void give_destination(WebKitDownload* download, std::optional<std::filesystem::path> destination,
                      const std::weak_ptr<GtkWebWindow>& window,
                      const std::function<void(const std::filesystem::path&, bool)>& finished) {
  DownloadFacts& download_facts = facts(download);
  if (!destination) {
    webkit_download_cancel(download);
    return;
  }
  const std::shared_ptr<GtkWebWindow> open = window.lock();
  if (download_facts.failed || download_facts.ended || !open ||
      !open->handlers().download_finished) {
    // Nothing would report its end: it is not let write into the file.
    if (!download_facts.ended) webkit_download_cancel(download);
    if (finished) finished(*destination, false);
    return;
  }
  // The file exists: the core created it, empty, for this download.
  download_facts.destination = std::move(destination);
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, download_facts.destination->c_str());
}

// Handled later: the core answers from a worker, and the engine holds the download until the
// destination is set or the download cancelled.
gboolean on_decide_destination(WebKitDownload* download, char* suggested_name, gpointer view) {
  const DownloadFacts& download_facts = facts(download);
  const std::shared_ptr<GtkWebWindow> window = watch_of(view).window.lock();
  if (!window || !window->handlers().download) {
    webkit_download_cancel(download);
    return TRUE;
  }
  g_object_ref(download);  // given back on the main loop, with the answer
  window->handlers().download(
      *window,
      {.url = download_facts.url,
       .initiator_url = download_facts.origin.initiator,
       .frame = download_facts.origin.frame,
       .gesture = download_facts.origin.gesture,
       .suggested_name = suggested_name != nullptr ? suggested_name : "",
       .replaces_navigation = download_facts.origin.replaces_navigation},
      [download, weak = std::weak_ptr(window), finished = window->handlers().download_finished](
          std::optional<std::filesystem::path> destination) {
        run_on_main_loop(
            [download, destination = std::move(destination), weak, finished]() mutable {
              give_destination(download, std::move(destination), weak, finished);
              g_object_unref(download);
            });
      });
  return TRUE;
}

void on_failed(WebKitDownload* download, GError*, gpointer) { facts(download).failed = true; }

// Raised after "failed" too.
void on_finished(WebKitDownload* download, gpointer view) {
  DownloadFacts& download_facts = facts(download);
  download_facts.ended = true;
  const std::shared_ptr<GtkWebWindow> window = watch_of(view).window.lock();
  if (!download_facts.destination || !window || !window->handlers().download_finished) return;
  window->handlers().download_finished(*download_facts.destination, !download_facts.failed);
}

void on_download_started(WebKitNetworkSession*, WebKitDownload* download, gpointer view) {
  if (webkit_download_get_web_view(download) != view) return;
  attach_to(download, kFactsKey, facts_of(download, watch_of(view).last_action));
  g_signal_connect_object(download, "decide-destination", G_CALLBACK(on_decide_destination), view,
                          GConnectFlags{});
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect_object(download, "finished", G_CALLBACK(on_finished), view, GConnectFlags{});
}

gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    watch_of(view).last_action = {
        .uri = uri != nullptr ? uri : "",
        .user_gesture = webkit_navigation_action_is_user_gesture(action) != FALSE};
  }
  return FALSE;  // only watched here; decided elsewhere
}

}  // namespace

void watch_downloads(WebKitWebView* view, const std::shared_ptr<GtkWebWindow>& window) {
  attach_to(view, kWatchKey, Watch{.window = window, .last_action = {}});
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect_object(webkit_web_view_get_network_session(view), "download-started",
                          G_CALLBACK(on_download_started), view, GConnectFlags{});
}

}  // namespace veltrano::gtk
