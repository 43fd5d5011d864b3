// How the client creates its WebView2 environment. The installed runtime is found the way
// Microsoft's updater registers it (the channels in Microsoft's order, each per machine, then per
// user) and the environment is created through the runtime's own client DLL. Only where no
// runtime is installed is Microsoft's redistributable loader, WebView2Loader.dll, used when it
// lies beside the executable (loaded from there by full path only, never from the search path).
// Neither path reads an override variable or a policy key of its own.
#pragma once

#include <variant>

#include "platform/platform.h"
#include "webview2/interfaces.h"

namespace veltrano::win32::webview2 {

class EnvironmentFactory {
 public:
  static EnvironmentFactory from_loader(CreateEnvironmentFunction create);
  static EnvironmentFactory from_runtime(CreateRuntimeEnvironmentFunction create);

  // Starts the asynchronous creation; the handler receives the outcome.
  HRESULT create(PCWSTR user_data_folder,
                 ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) const;

 private:
  CreateEnvironmentFunction loader_ = nullptr;
  CreateRuntimeEnvironmentFunction runtime_ = nullptr;
};

// Loaded modules stay loaded for the life of the process.
Result<EnvironmentFactory> load_environment_factory();

}  // namespace veltrano::win32::webview2
