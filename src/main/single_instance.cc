#include "main/single_instance.h"

#include <algorithm>
#include <memory>
#include <string>

#include "main/main_window.h"

namespace veltrano {
namespace {

// A desktop's activation token (XDG activation, X11 startup notification) is a short printable
// text; anything else that arrives is not handed on to the toolkit.
constexpr std::size_t kMaxActivationToken = 256;

bool plausible_activation(std::string_view token) {
  return token.size() <= kMaxActivationToken &&
         std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

}  // namespace

Result<InstanceStart> claim_instance(InstanceLock& lock, int attempts,
                                     const std::function<void()>& pause) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0) pause();
    const Result<InstanceClaim> claim = lock.try_claim();
    if (!claim) return Error{"cannot lock the profile: " + claim.error().text};
    if (*claim == InstanceClaim::Claimed) return InstanceStart::Run;
    if (lock.ask_holder_to_show()) return InstanceStart::HandedOver;
  }
  return Error{"another client runs on this profile and does not answer"};
}

void show_main_window(const App& app, std::string_view activation) {
  const std::shared_ptr<Window> window = find_main_window(app);
  if (!window) return;  // not made yet, or closing: it shows itself or goes
  window->bring_to_front(plausible_activation(activation) ? activation : std::string_view{});
}

}  // namespace veltrano
