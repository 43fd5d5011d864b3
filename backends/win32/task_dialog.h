// The dialog facility's message dialog on Windows: a task dialog with the information icon, the
// system's OK (and Cancel) buttons, no owner window, cancellable with Escape and the close
// button, sized to its content. Runs its own modal loop on the calling (window) thread.
#pragma once

#include "platform/platform.h"

namespace veltrano::win32 {

// True only when the user chose OK; false for Cancel, Escape, the close button and a dialog
// that could not be shown (no Common Controls 6, out of resources).
bool show_task_dialog(const MessageDialog& dialog);

}  // namespace veltrano::win32
