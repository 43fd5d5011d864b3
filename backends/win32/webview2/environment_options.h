// The options the client creates every WebView2 environment with: the browser process's extra
// switches, and the runtime's defaults for the rest.
#pragma once

#include <wrl/client.h>

#include "webview2/interfaces.h"

namespace veltrano::win32::webview2 {

// Neither DNS prefetching nor a link's hyperlink-auditing ping: a page learns nothing of the
// network from what the user merely looks at or clicks.
inline constexpr wchar_t kBrowserArguments[] = L"--dns-prefetch-disable --no-pings";

Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options();

}  // namespace veltrano::win32::webview2
