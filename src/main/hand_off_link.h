// The only way a link leaves the client: refused with a notice, or confirmed by the user on a
// worker thread and then handed to the system's default handler for its scheme.
#pragma once

#include <chrono>
#include <memory>

#include "main/shell_state.h"
#include "navigation/page_request.h"
#include "platform/platform.h"
#include "url/url.h"

namespace veltrano {

inline constexpr std::string_view kRefusalText = "此链接暂不支持，请从浏览器打开网站后完成操作。";
inline constexpr std::string_view kConfirmationTitle = "打开外部链接";
inline constexpr std::string_view kConfirmationText =
    "即将在系统浏览器或其他应用打开链接，是否继续？浏览器不会自动继承此应用的登录状态。";
inline constexpr std::string_view kOpenFailureText = "未能打开外部应用，请检查系统默认浏览器设置。";

// How long OK stays unavailable after the confirmation appears (as browsers delay their
// permission and external-protocol prompts).
inline constexpr std::chrono::milliseconds kConfirmationOkDelay{500};

// The user's own command: always asked. Returns at once; never waits for the user or the opener.
void hand_off_link(const AppHandle& app, Url url, const std::shared_ptr<DialogGate>& dialog_gate);

// A page's request: dropped when the page may not ask (see page_may_ask); a Cancel, or the
// refusal notice closed, is remembered for the page's document.
void hand_off_link(const AppHandle& app, Url url, const std::shared_ptr<DialogGate>& dialog_gate,
                   const PageAsk& page);

// The refusal notice, for a page's request that the client refuses whatever its address; the
// same rules as a page's hand-off.
void refuse_page_request(const AppHandle& app, const std::shared_ptr<DialogGate>& dialog_gate,
                         const PageAsk& page);

}  // namespace veltrano
