/*
 * Checks, with a real lock file and Unix socket in a temporary folder, that a profile has one
 * holder and that a later launch can ask it to show itself. Each test claims the lock, calls
 * serve, and then sends requests from a second thread while its own thread turns the main loop
 * that answers them. The callbacks run on that same thread, so they write to plain locals.
 */
#include "single_instance.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "main/temp_folder.h"

namespace veltrano::gtk {
namespace {

// Two launches in one process: a lock taken twice from one process conflicts as from two, since
// each open of the file is locked apart.
class ProfileLock : public testing::Test {
 protected:
  std::unique_ptr<GtkInstanceLock> lock() {
    return std::make_unique<GtkInstanceLock>(folder_.path() / "profile" / "instance.lock",
                                             socket_path());
  }
  std::string socket_path() const { return (folder_.path() / "instance").string(); }

  // What `ask` gives while this thread serves the holder's main loop.
  template <typename Ask>
  auto while_serving(Ask ask) {
    // The async policy forces a real thread: a deferred task would never become ready, and the
    // loop below would not end.
    auto asked = std::async(std::launch::async, ask);
    while (asked.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      // Does not block when idle, so the loop sees the answer even if no further event arrives.
      g_main_context_iteration(nullptr, FALSE);
    }
    return asked.get();
  }

 private:
  test::TempFolder folder_;
};

TEST_F(ProfileLock, OneHolderWhichShowsItselfForLaterLaunches) {
  const auto holder = lock();
  ASSERT_EQ(*holder->try_claim(), InstanceClaim::Claimed);
  std::vector<std::string> shown;
  holder->serve([&shown](std::string_view activation) { shown.emplace_back(activation); });

  const auto later = lock();
  ASSERT_EQ(*later->try_claim(), InstanceClaim::HeldElsewhere);
  // Set before the asking thread starts and unset after it has ended, so no thread reads the
  // environment while it changes.
  setenv("XDG_ACTIVATION_TOKEN", "token-1", 1);
  EXPECT_TRUE(while_serving([&later] { return later->ask_holder_to_show(); }));
  unsetenv("XDG_ACTIVATION_TOKEN");
  EXPECT_TRUE(while_serving([&later] { return later->ask_holder_to_show(); }));
  EXPECT_EQ(shown, (std::vector<std::string>{"token-1", ""}));
}

// The kernel drops the lock with its holder; the socket it leaves is replaced.
TEST_F(ProfileLock, AnEndedHolderLeavesTheProfileFree) {
  auto holder = lock();
  ASSERT_EQ(*holder->try_claim(), InstanceClaim::Claimed);
  holder.reset();
  const auto next = lock();
  ASSERT_EQ(*next->try_claim(), InstanceClaim::Claimed);
  bool shown = false;
  next->serve([&shown](std::string_view) { shown = true; });
  EXPECT_TRUE(while_serving([this] {
    const auto later = lock();
    return later->try_claim().has_value() && later->ask_holder_to_show();
  }));
  EXPECT_TRUE(shown);
}

TEST_F(ProfileLock, AnythingButTheRequestIsNotAnswered) {
  const auto holder = lock();
  ASSERT_EQ(*holder->try_claim(), InstanceClaim::Claimed);
  bool shown = false;
  holder->serve([&shown](std::string_view) { shown = true; });
  // Another word, a longer word, one without its newline, and 600 bytes with no newline at all.
  const std::vector<std::string> requests = {"hello\n", "showing\n", "show", std::string(600, 's')};
  for (const std::string& request : requests) {
    SCOPED_TRACE(request.substr(0, 20));
    const std::string answer = while_serving([this, &request] {
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strcpy(address.sun_path, socket_path().c_str());
      std::string got;
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
              static_cast<ssize_t>(request.size())) {
        // Marks the end of the request, newline or not; the reading then lasts until the holder
        // closes.
        shutdown(fd, SHUT_WR);
        char buffer[16];
        ssize_t n;
        while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) got.append(buffer, n);
      }
      close(fd);
      return got;
    });
    EXPECT_EQ(answer, "");
  }
  EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace veltrano::gtk
