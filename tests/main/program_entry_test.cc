#include "main/program_entry.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "fake/fake_framework.h"

namespace veltrano {
namespace {

using fake::FakeFramework;

// What `body` writes to standard error.
template <typename Body>
std::string error_output_of(Body body) {
  std::ostringstream captured;
  std::streambuf* original = std::cerr.rdbuf(captured.rdbuf());
  body();
  std::cerr.rdbuf(original);
  return captured.str();
}

// Runs the client on `framework`, capturing what it writes to standard error.
struct ClientRun {
  explicit ClientRun(FakeFramework& framework) {
    error_output = error_output_of([&] { status = run_client(framework); });
    framework.app()->shut_down();
  }
  int status = -1;
  std::string error_output;
};

TEST(RunClient, NormalStartRunsTheLoopWithTheShell) {
  FakeFramework framework;
  const ClientRun run(framework);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.error_output, "");
  EXPECT_TRUE(framework.built());
  EXPECT_TRUE(framework.ran());
  EXPECT_TRUE(framework.app()->main_window());
}

TEST(RunClient, BuildFailureEndsWith101) {
  FakeFramework framework;
  framework.fail_build("no display");
  const ClientRun run(framework);
  EXPECT_EQ(run.status, 101);
  EXPECT_EQ(run.error_output, "桌面客户端未能启动: no display\n");
  EXPECT_FALSE(framework.ran());
}

TEST(RunClient, SetupFailureEndsWith101WithoutDialog) {
  FakeFramework framework;
  framework.app()->fail_create_window("no web view runtime");
  const ClientRun run(framework);
  EXPECT_EQ(run.status, 101);
  EXPECT_EQ(run.error_output, "setup failed: cannot create the main window: no web view runtime\n");
  EXPECT_TRUE(framework.app()->record().dialogs.empty());
  EXPECT_EQ(framework.app()->record().exit_requests, std::vector<int>{101});
}

// A backend whose engine finishes making the web view later reports its failure to the main
// window's handlers then; start-up ends exactly as when the creation fails inside the setup.
TEST(RunClient, MainWindowFailingAfterSetupEndsStartUpTheSameWay) {
  FakeFramework framework;
  int status = -1;
  const std::string output = error_output_of([&] {
    status = run_client(framework);
    framework.app()->main_window()->report_creation_failed(Error{"no web view runtime"});
  });
  const fake::AppRecord record = framework.app()->record();
  framework.app()->shut_down();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(output, "setup failed: cannot create the main window: no web view runtime\n");
  EXPECT_TRUE(record.dialogs.empty());
  EXPECT_EQ(record.exit_requests, std::vector<int>{101});
}

}  // namespace
}  // namespace veltrano
