// Top-level documents that the engine shows without asking the navigation guard first
// (WebKitGTK commits about:blank and about:srcdoc at once, with nothing before that tells the
// top-level document from a frame; the link watcher stops those it is told of, which is not all
// of them). They are refused as soon as they are committed, with the notice the guard gives for
// the address, and the service page comes back.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "main/shell_state.h"
#include "platform/platform.h"
#include "url/url.h"

namespace veltrano {

// How the service page comes back after a refused document.
enum class PageRestore {
  GoBack,            // the entry before is the page the document replaced
  LoadServicePage,   // the newest service page committed, else the service's home, loaded
                     // in place of the refused document, whose history entry goes with it
  ShowRecoveryPage,  // the page came back moments ago and was replaced again: no reload loop
};

// A refusal this soon after a restore, with no other service page committed in between, is a
// page that sends itself away on every load.
inline constexpr std::chrono::seconds kRestoreLoopWindow{10};

// What the refusals remember between committed documents; event-loop thread only.
struct CommittedDocuments {
  std::optional<Url> last_service_page;  // the newest committed page of the service
  // When the service page was last brought back; the watch ends with the second service page
  // committed after it (the first is the page brought back).
  std::optional<std::chrono::steady_clock::time_point> restored_at;
  bool restored_page_committed = false;
};

// Pure. `previous_entry` is the history entry before the refused document, when the engine
// tells it.
PageRestore choose_restore(const std::optional<Url>& previous_entry,
                           const std::optional<Url>& last_service_page, bool restored_just_now);

// For every committed top-level document (page-load Started). A service page is remembered; a
// document that the top-level filter would have blocked is refused and the service page
// restored. Never waits.
void check_committed_document(const AppHandle& app, Window& window, const Url& committed,
                              CommittedDocuments& documents,
                              const std::shared_ptr<DialogGate>& dialog_gate,
                              std::chrono::steady_clock::time_point now);

}  // namespace veltrano
