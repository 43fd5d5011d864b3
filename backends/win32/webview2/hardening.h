// What the runtime would otherwise allow the page on its own: reaching the host (host objects,
// web messages), keeping what the user types into any form for later (general autofill), a
// click-through past a certificate error, and starting the program registered for a scheme
// from a frame, with a dialog of the runtime's own that bypasses the client's confirmation.
#pragma once

#include "platform/result.h"
#include "webview2/interfaces.h"

namespace veltrano::win32::webview2 {

// Switches them off, each setting read back: an error when the runtime does not take one, or
// lacks the events (a runtime that cannot be kept from these is not used). A certificate error
// is answered with cancel, so the load fails as any failed load does; a launch is always
// cancelled: a link leaves the window only through the navigation guard and its confirmation.
Result<void> harden(ICoreWebView2_10* web_view, ICoreWebView2Settings* options);

}  // namespace veltrano::win32::webview2
