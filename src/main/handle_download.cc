#include "main/handle_download.h"

#include <string>
#include <system_error>
#include <utility>

#include "main/download_file.h"
#include "main/fall_back.h"
#include "main/main_window.h"
#include "main/show_notice.h"
#include "main/worker_stacks.h"
#include "navigation/classify_link.h"

namespace veltrano {
namespace {

bool is_internal(const std::optional<Url>& url) {
  return url && classify_link(*url) == LinkClass::Internal;
}

void tell(const AppHandle& app, std::string_view text, std::string_view file_name,
          const std::shared_ptr<DialogGate>& dialog_gate) {
  show_notice(app, std::string(text) + std::string(file_name), dialog_gate);
}

}  // namespace

bool download_allowed(const DownloadRequest& request, const std::optional<Url>& page) {
  if (!is_internal(page)) return false;
  if (request.frame == RequestFrame::TopLevel || request.gesture == UserGesture::Yes) return true;
  // A frame that nobody clicked in downloads what it holds: another site's file in a frame of
  // the page is that site's download, whichever page framed it (and so sent the Referer).
  if (request.frame == RequestFrame::Subframe && !is_internal(parse_url(request.url))) {
    return false;
  }
  if (const std::optional<Url> initiator = parse_url(request.initiator_url)) {
    return is_internal(initiator);
  }
  // Nothing known about who started it: the page's own download, unless the engine could tell
  // that it came from a frame or that nobody clicked.
  return request.frame == RequestFrame::Unknown && request.gesture == UserGesture::Unknown;
}

bool download_may_be_offered(std::string_view address) { return is_internal(parse_url(address)); }

void handle_download(const AppHandle& app, Window& window, const DownloadRequest& request,
                     LoadGeneration& load_generation,
                     const std::shared_ptr<DialogGate>& dialog_gate,
                     const std::shared_ptr<SerialWorker>& download_worker, DownloadAnswer answer) {
  // The navigation ends here whatever becomes of the download: no page will finish loading.
  if (request.replaces_navigation) end_connecting_state(window, load_generation);
  if (!download_allowed(request, current_page(window))) {
    answer(std::nullopt);
    return;
  }

  const std::string name = safe_file_name(request.suggested_name);
  const bool queued = download_worker->queue(
      *app,
      [app, name, dialog_gate, answer] {
        const std::optional<std::filesystem::path> folder = app->download_folder();
        std::optional<std::filesystem::path> destination =
            folder ? reserve_download_file(*folder, name) : std::nullopt;
        if (!destination) tell(app, kDownloadFailedText, name, dialog_gate);
        answer(std::move(destination));
      },
      kDownloadWorkerStack);
  if (!queued) {
    tell(app, kDownloadFailedText, name, dialog_gate);
    answer(std::nullopt);
  }
}

void finish_download(const AppHandle& app, const std::filesystem::path& destination, bool succeeded,
                     const std::shared_ptr<DialogGate>& dialog_gate) {
  if (succeeded) {
    tell(app, kDownloadDoneText, file_name_text(destination), dialog_gate);
    return;
  }
  // The file was created for this download, so whatever is left of it is the download's.
  std::error_code error;
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(destination, error))) {
    std::filesystem::remove(destination, error);
  }
  tell(app, kDownloadFailedText, file_name_text(destination), dialog_gate);
}

}  // namespace veltrano
