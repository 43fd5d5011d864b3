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
  std::optional<std::variant<AppContext, Error>> context;
  if (const auto error = run_on_sized_stack(kContextStackSize, "app-context",
                                            [&context] { context = create_app_context(); })) {
    std::cerr << "unable to create thread with 8MiB stack: " << *error << '\n';
    return kStartupFailure;
  }
  if (const Error* error = std::get_if<Error>(&*context)) {
    std::cerr << "the generated application context failed during creation: " << error->text
              << '\n';
    return kStartupFailure;
  }

  if (const Status error = framework.build()) {
    std::cerr << "桌面客户端未能启动: " << error->text << '\n';
    return kStartupFailure;
  }
  return framework.run([](const AppHandle& app) {
    if (const Status error = setup_shell(app)) end_start_up(app, *error);
  });
}

void end_start_up(const AppHandle& app, const Error& error) {
  std::cerr << "setup failed: " << error.text << '\n';
  app->request_exit(kStartupFailure);
}

}  // namespace veltrano
