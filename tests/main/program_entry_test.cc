/*
 * Runs the client's start-up on a fake framework and checks the exit status, the text on standard
 * error and how far start-up got. A test scripts the framework first; ClientRun then calls
 * run_client() with standard error captured and shuts the fake app down. Tests that must act on
 * the main window after start-up call run_client() themselves and shut down later. Failures to
 * lock, build or set up end with 101, and a launch handed to a running instance ends with 0.
 */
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
  // The swap affects the whole process, so text from other threads is captured too while `body`
  // runs.
  std::streambuf* original = std::cerr.rdbuf(captured.rdbuf());
  body();
  // Must happen before `captured` is destroyed, or std::cerr would keep a pointer to a dead
  // buffer.
  std::cerr.rdbuf(original);
  return captured.str();
}

// Runs the client on `framework`, capturing what it writes to standard error.
struct ClientRun {
  explicit ClientRun(FakeFramework& framework) {
    error_output = error_output_of([&] { status = run_client(framework); });
    // Comes after the capture, so nothing written during shutdown counts as the run's output.
    framework.app()->shut_down();
  }
  // No test expects -1, so a run that never set the status cannot pass for a real result.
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
  // A failed setup shows twice: as the exit request made to the app and as the status returned by
  // run_client().
  EXPECT_EQ(framework.app()->record().exit_requests, std::vector<int>{101});
}

// A backend whose engine finishes making the web view later reports its failure to the main
// window's handlers then; start-up ends exactly as when the creation fails inside the setup.
TEST(RunClient, MainWindowFailingAfterSetupEndsStartUpTheSameWay) {
  FakeFramework framework;
  int status = -1;
  const std::string output = error_output_of([&] {
    status = run_client(framework);
    // Reported inside the captured body, so its message lands in `output`.
    framework.app()->main_window()->report_creation_failed(Error{"no web view runtime"});
  });
  // Copied before the shutdown, so the checks see only what start-up and the failure did.
  const fake::AppRecord record = framework.app()->record();
  framework.app()->shut_down();
  // run_client() had already returned 0 when the failure was reported, so the 101 appears only as
  // an exit request.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(output, "setup failed: cannot create the main window: no web view runtime\n");
  EXPECT_TRUE(record.dialogs.empty());
  EXPECT_EQ(record.exit_requests, std::vector<int>{101});
}

// The lock is claimed before anything is built, on the profile the web view's folder lies in.
TEST(RunClient, ClaimsTheProfileBeforeBuilding) {
  FakeFramework framework;
  const ClientRun run(framework);
  EXPECT_EQ(framework.instance_record().profiles,
            std::vector<std::filesystem::path>{"/home/tester/.local/share/com.veltrano.desktop"});
  // The locked folder is the parent of the web view's data folder, so launches sharing that data
  // compete for the same lock.
  EXPECT_EQ(framework.app()->main_window()->settings().data_folder.parent_path(),
            framework.instance_record().profiles.front());
}

TEST(RunClient, ASecondLaunchHandsOverAndEndsWith0WithoutBuilding) {
  FakeFramework framework;
  framework.instance_script().claims = {InstanceClaim::HeldElsewhere};
  // The running instance accepts the handover, which is why this launch counts as a success.
  framework.instance_script().holder_answers = {true};
  const ClientRun run(framework);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.error_output, "");
  EXPECT_FALSE(framework.built());
  EXPECT_FALSE(framework.app()->main_window());
}

TEST(RunClient, AProfileThatCannotBeLockedEndsWith101) {
  FakeFramework framework;
  framework.fail_instance_lock("no runtime folder");
  const ClientRun run(framework);
  EXPECT_EQ(run.status, 101);
  EXPECT_EQ(run.error_output, "桌面客户端未能启动: cannot lock the profile: no runtime folder\n");
  EXPECT_FALSE(framework.built());
}

// Without the folder the setup ends start-up as it always has; there is no profile to lock.
TEST(RunClient, NoLocalDataFolderLeavesTheFailureToTheSetup) {
  FakeFramework framework;
  framework.app()->set_local_data_folder(std::nullopt);
  const ClientRun run(framework);
  EXPECT_EQ(run.status, 101);
  // No claim is even tried, and the message below comes from the setup, not from the lock.
  EXPECT_TRUE(framework.instance_record().profiles.empty());
  EXPECT_EQ(run.error_output, "setup failed: cannot resolve the local application data folder\n");
}

TEST(RunClient, ServesLaterLaunchesOnceTheShellIsSetUp) {
  FakeFramework framework;
  // ClientRun would shut the app down before the later launch is played, so the run is made by
  // hand.
  error_output_of([&] { EXPECT_EQ(run_client(framework), 0); });
  // Stops the test here if no callback was registered, since the next line calls it.
  ASSERT_TRUE(framework.instance_record().show);
  framework.instance_record().show("token-1");
  const std::vector<std::string> brought =
      framework.app()->main_window()->record().brought_to_front;
  framework.app()->shut_down();
  EXPECT_EQ(brought, std::vector<std::string>{"token-1"});
}

TEST(RunClient, AFailedSetupServesNoLaunch) {
  FakeFramework framework;
  framework.app()->fail_create_window("no web view runtime");
  const ClientRun run(framework);
  // Without a main window there is nothing to bring to the front, so no callback may be
  // registered.
  EXPECT_FALSE(framework.instance_record().show);
}

}  // namespace
}  // namespace veltrano
