#include "main/program_entry.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "fake/fake_framework.h"

namespace veltrano {
namespace {

using fake::FakeFramework;

// Runs the client on `framework`, capturing what it writes to standard error.
struct ClientRun {
  explicit ClientRun(FakeFramework& framework) {
    std::ostringstream captured;
    std::streambuf* original = std::cerr.rdbuf(captured.rdbuf());
    status = run_client(framework);
    std::cerr.rdbuf(original);
    error_output = captured.str();
    framework.app()->shut_down();
  }
  int status;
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

}  // namespace
}  // namespace veltrano
