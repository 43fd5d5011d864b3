#include "navigation/refuse_committed_document.h"

#include <string>
#include <string_view>

#include "main/compiled_addresses.h"
#include "main/fall_back.h"
#include "main/hand_off_link.h"
#include "main/handle_menu_command.h"
#include "navigation/classify_link.h"
#include "navigation/location_script.h"
#include "navigation/top_level_filter.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

// The same document: a fragment of the page's own is not another page.
bool same_document(const Url& a, const Url& b) {
  const auto without_fragment = [](const Url& url) {
    const std::string_view href = url.href();
    return href.substr(0, href.find('#'));
  };
  return without_fragment(a) == without_fragment(b);
}

}  // namespace

PageRestore choose_restore(const std::optional<Url>& previous_entry,
                           const std::optional<Url>& last_service_page, bool restored_just_now) {
  if (restored_just_now) return PageRestore::ShowRecoveryPage;
  // After location.replace() the entry before is an older page, or the recovery page: going
  // back would not bring back the page the user was on.
  if (previous_entry && last_service_page &&
      classify_link(*previous_entry) == LinkClass::Internal &&
      same_document(*previous_entry, *last_service_page)) {
    return PageRestore::GoBack;
  }
  return PageRestore::LoadServicePage;
}

void check_committed_document(const AppHandle& app, Window& window, const Url& committed,
                              CommittedDocuments& documents,
                              const std::shared_ptr<DialogGate>& dialog_gate,
                              std::chrono::steady_clock::time_point now) {
  if (classify_link(committed) == LinkClass::Internal) {
    documents.last_service_page = committed;
    if (documents.restored_page_committed) documents.restored_at.reset();
    documents.restored_page_committed = documents.restored_at.has_value();
    return;
  }
  // What the document filter lets through stays: besides the service, the recovery page.
  if (passes_top_level_filter(committed)) return;

  hand_off_link(app, committed, dialog_gate);
  std::optional<Url> previous_entry;
  if (const std::optional<std::string> address = window.previous_url()) {
    previous_entry = parse_url(*address);
  }
  const bool restored_just_now =
      documents.restored_at && now - *documents.restored_at < kRestoreLoopWindow;
  documents.restored_at = now;
  documents.restored_page_committed = false;
  switch (choose_restore(previous_entry, documents.last_service_page, restored_just_now)) {
    case PageRestore::GoBack:
      window.evaluate_script(kBackScript);
      break;
    case PageRestore::LoadServicePage:
      // Only ever a service address: the newest page the service itself served, or its home.
      // Loaded in place of the refused document and its history entry: a plain load keeps the
      // refused document's entry once that document has finished loading (WebKitGTK), for Back
      // to meet again.
      window.evaluate_script(location_script(documents.last_service_page.value_or(service_home()),
                                             HistoryEntry::Replaced));
      break;
    case PageRestore::ShowRecoveryPage:
      show_recovery_page(window);
      break;
  }
}

}  // namespace veltrano
