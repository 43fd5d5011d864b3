// The core's scripts for every document (see navigation/document_scripts.h): the runtime runs
// them first in every document of the view, frames included, so that its own dialogs,
// fullscreen and print never serve a frame of another site, and a form the page posts into a
// window of its own keeps its body.
#pragma once

#include "webview2/interfaces.h"

namespace veltrano::win32::webview2 {

// Before the first navigation; the first failure, if any.
HRESULT add_document_scripts(ICoreWebView2* web_view);

}  // namespace veltrano::win32::webview2
