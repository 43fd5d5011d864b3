// The one window the client ever creates, and how the handlers reach it and its page.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/platform.h"
#include "url/url.h"

namespace veltrano {

inline constexpr std::string_view kMainWindowLabel = "main";

inline std::shared_ptr<Window> find_main_window(const App& app) {
  return app.find_window(kMainWindowLabel);
}

// The web view's current page; nullopt when it reports none or its address does not parse.
inline std::optional<Url> current_page(const Window& window) {
  const std::optional<std::string> address = window.current_url();
  if (!address) return std::nullopt;
  return parse_url(*address);
}

}  // namespace veltrano
