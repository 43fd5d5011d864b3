// Downloads: which ones the client lets happen, where they go, and what the user is told.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "main/serial_worker.h"
#include "main/shell_state.h"
#include "platform/platform.h"
#include "url/url.h"

namespace veltrano {

inline constexpr std::string_view kDownloadDoneText = "文件已保存到“下载”文件夹：";
inline constexpr std::string_view kDownloadFailedText = "文件下载失败：";

// Whether a download may start while the main window shows `page`: a service page must show,
// and the download must come from the page itself, from a document of the service, or from a
// click of the user's; a frame's, without a click, must be a file of the service. Where the
// engine can tell nothing at all, the page is trusted.
bool download_allowed(const DownloadRequest& request, const std::optional<Url>& page);

// Whether the engine's own menu may offer to save what `address` points to (a link, an image, a
// video): only a file of the service. The engine fetches it before the download rule is asked,
// from whatever host it names.
bool download_may_be_offered(std::string_view address);

// Runs on the event-loop thread when the engine is about to start a download in `window`. It
// decides there whether the download may start; the file to save to is then created on
// `download_worker` (the download folder may be slow to reach: a network home, a disk waking
// up), and `answer` gets it, or nullopt to cancel. A download that cannot be saved is announced
// as failed. Never waits, neither for the user nor for the file system.
void handle_download(const AppHandle& app, Window& window, const DownloadRequest& request,
                     LoadGeneration& load_generation,
                     const std::shared_ptr<DialogGate>& dialog_gate,
                     const std::shared_ptr<SerialWorker>& download_worker, DownloadAnswer answer);

// A download that handle_download placed has ended: the user is told, and a failed one leaves
// no partial file behind.
void finish_download(const AppHandle& app, const std::filesystem::path& destination, bool succeeded,
                     const std::shared_ptr<DialogGate>& dialog_gate);

}  // namespace veltrano
