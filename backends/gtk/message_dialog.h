// The dialog facility: message dialogs shown through the main loop while a worker thread waits
// for the answer.
#pragma once

#include "platform/platform.h"

namespace veltrano::gtk {

// Blocks the calling worker thread until the user closes the dialog. True only for OK. On the
// main loop's own thread it answers false at once: waiting there would freeze the loop.
bool show_message_dialog_and_wait(const MessageDialog& dialog);

}  // namespace veltrano::gtk
