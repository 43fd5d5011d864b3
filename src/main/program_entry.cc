#include "main/program_entry.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <variant>

#include "main/app_context.h"
#include "main/setup_shell.h"
#include "main/single_instance.h"
#include "main/sized_stack_thread.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

constexpr int kStartupFailure = 101;
constexpr std::size_t kContextStackSize = std::size_t{8} * 1024 * 1024;
// How long a launch keeps trying to reach the profile's running client: long enough for one that
// is still starting up or just ending.
constexpr int kInstanceAttempts = 100;
constexpr auto kInstancePause = std::chrono::milliseconds(100);

// The profile's lock, claimed; null without a local data folder, where the setup ends start-up.
// HandedOver: the running client has the request and this process is done.
Result<std::unique_ptr<InstanceLock>> claim_profile(Framework& framework, bool& handed_over) {
  const std::optional<std::filesystem::path> local_data = framework.local_data_folder();
  if (!local_data) return std::unique_ptr<InstanceLock>();
  Result<std::unique_ptr<InstanceLock>> lock =
      framework.instance_lock(*local_data / config::kIdentifier);
  if (!lock) return Error{"cannot lock the profile: " + lock.error().text};
  const Result<InstanceStart> start = claim_instance(
      **lock, kInstanceAttempts, [] { std::this_thread::sleep_for(kInstancePause); });
  if (!start) return start.error();
  handed_over = *start == InstanceStart::HandedOver;
  return lock;
}

}  // namespace

int run_client(Framework& framework) {
  // The context is created on a thread of its own with a large stack, as the main thread's
  // reserved stack is small on Windows.
  std::optional<Result<AppContext>> context;
  if (const Result<void> thread = run_on_sized_stack(
          kContextStackSize, "app-context", [&context] { context = create_app_context(); });
      !thread) {
    std::cerr << "unable to create thread with 8MiB stack: " << thread.error().text << '\n';
    return kStartupFailure;
  }
  if (!*context) {
    std::cerr << "the generated application context failed during creation: "
              << context->error().text << '\n';
    return kStartupFailure;
  }

  bool handed_over = false;
  Result<std::unique_ptr<InstanceLock>> lock = claim_profile(framework, handed_over);
  if (!lock) {
    std::cerr << "桌面客户端未能启动: " << lock.error().text << '\n';
    return kStartupFailure;
  }
  if (handed_over) return 0;

  if (const Result<void> built = framework.build(); !built) {
    std::cerr << "桌面客户端未能启动: " << built.error().text << '\n';
    return kStartupFailure;
  }
  InstanceLock* const claimed = lock->get();
  return framework.run([claimed](const AppHandle& app) {
    if (const Result<void> set_up = setup_shell(app); !set_up) {
      end_start_up(app, set_up.error());
      return;
    }
    // Later launches on this profile bring this window to the front.
    if (claimed != nullptr) {
      claimed->serve([app](std::string_view activation) { show_main_window(*app, activation); });
    }
  });
}

void end_start_up(const AppHandle& app, const Error& error) {
  std::cerr << "setup failed: " << error.text << '\n';
  app->request_exit(kStartupFailure);
}

}  // namespace veltrano
