#include "main/program_entry.h"

#include <iostream>
#include <optional>
#include <variant>

#include "main/app_context.h"
#include "main/setup_shell.h"
#include "main/sized_stack_thread.h"

namespace veltrano {
namespace {

constexpr int kStartupFailure = 101;
constexpr std::size_t kContextStackSize = std::size_t{8} * 1024 * 1024;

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

  if (const Result<void> built = framework.build(); !built) {
    std::cerr << "桌面客户端未能启动: " << built.error().text << '\n';
    return kStartupFailure;
  }
  return framework.run([](const AppHandle& app) {
    if (const Result<void> set_up = setup_shell(app); !set_up) end_start_up(app, set_up.error());
  });
}

void end_start_up(const AppHandle& app, const Error& error) {
  std::cerr << "setup failed: " << error.text << '\n';
  app->request_exit(kStartupFailure);
}

}  // namespace veltrano
