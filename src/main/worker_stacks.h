// Stack sizes of the shell's worker threads. A storm of service navigations leaves thousands of
// watchdogs asleep at once, so the threads that only wait get a small stack; the confirmation's
// worker also runs the system's opener, whose handlers (shell extensions on Windows) expect an
// ordinary one, and so does the downloads' worker, which asks the system for the download folder
// (the shell's known folders on Windows).
#pragma once

#include <cstddef>

namespace veltrano {

// Watchdogs and notices: they sleep, compare, and wait for the event loop.
inline constexpr std::size_t kWaitingWorkerStack = 64 * 1024;
// The external-link confirmation, which hands the link to the opener.
inline constexpr std::size_t kOpenerWorkerStack = 1024 * 1024;
// A permission question, which then writes the remembered answers.
inline constexpr std::size_t kPermissionWorkerStack = 256 * 1024;
// The downloads' worker: the download folder, then the file made in it.
inline constexpr std::size_t kDownloadWorkerStack = 1024 * 1024;
// The window state's writer: a small file written through the standard library's streams.
inline constexpr std::size_t kFileWorkerStack = 256 * 1024;

}  // namespace veltrano
