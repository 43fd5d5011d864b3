// What the client sets for itself before GTK initialises. Under ctest each test runs in a process
// of its own (the choices are made once per process, and GLib reads the user's folders once), its
// steps in order.
#include <EGL/egl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "client_environment.h"
#include "gobject_ptr.h"
#include "renderer_choice.h"
#include "session_bus.h"

namespace veltrano::gtk {
namespace {

// What a program launched by the client would find in a variable, or "(unset)".
std::string launched_with(const char* variable) {
  auto context = adopt(g_app_launch_context_new());
  keep_client_environment_out_of(context.get());
  char** environment = g_app_launch_context_get_environment(context.get());
  const char* value = g_environ_getenv(environment, variable);
  std::string seen = value != nullptr ? value : "(unset)";
  g_strfreev(environment);
  return seen;
}

std::string variable(const char* name) {
  const char* value = g_getenv(name);
  return value != nullptr ? value : "(unset)";
}

TEST(RendererChoice, TheUsersChoiceWinsAndOursStaysInThisProcess) {
  g_setenv("LIBGL_ALWAYS_SOFTWARE", "1", TRUE);  // as on a machine whose GL runs on the CPU
  g_unsetenv("GDK_DEBUG");
  g_unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");

  g_setenv("GSK_RENDERER", "gl", TRUE);
  choose_renderer_for_machine();
  EXPECT_EQ(variable("GSK_RENDERER"), "gl");
  EXPECT_EQ(launched_with("GSK_RENDERER"), "gl") << "the user's own setting is passed on";

  g_unsetenv("GSK_RENDERER");
  choose_renderer_for_machine();
  EXPECT_EQ(variable("GSK_RENDERER"), "cairo");
  EXPECT_EQ(variable("GDK_DEBUG"), "gl-disable");
  EXPECT_EQ(launched_with("GSK_RENDERER"), "(unset)") << "launched programs choose for themselves";
  EXPECT_EQ(launched_with("GDK_DEBUG"), "(unset)");
  EXPECT_EQ(eglGetDisplay(EGL_DEFAULT_DISPLAY), EGL_NO_DISPLAY)
      << "this process (with glvnd's EGL, as on Debian) has no EGL";
  EXPECT_EQ(variable("__EGL_VENDOR_LIBRARY_FILENAMES"), "(unset)")
      << "the processes it starts, the web process among them, find their GL drivers";
}

TEST(RendererChoice, EglStaysWhereTheUsersDebugSettingKeepsGdksGl) {
  g_setenv("LIBGL_ALWAYS_SOFTWARE", "1", TRUE);
  g_unsetenv("GSK_RENDERER");
  g_setenv("GDK_DEBUG", "portals", TRUE);
  choose_renderer_for_machine();
  EXPECT_EQ(variable("GSK_RENDERER"), "cairo");
  EXPECT_EQ(variable("GDK_DEBUG"), "portals");
  const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  EXPECT_TRUE(extensions != nullptr && *extensions != '\0') << "EGL's vendors are still there";
}

// A folder that stands for one of the places the check looks at; removed with the test.
class Folder {
 public:
  Folder() {
    char name[] = "/tmp/veltrano-session-bus-XXXXXX";
    path_ = mkdtemp(name);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void listen_at(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.string().copy(address.sun_path, sizeof address.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);  // the socket file stays
}

TEST(SessionBus, NamedOnlyWhenNoneIsThereAndNoneCanBeStarted) {
  const Folder runtime, programs;
  g_setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), TRUE);
  g_setenv("PATH", programs.path().c_str(), TRUE);
  struct Case {
    const char* session;
    std::function<void()> arrange;
    const char* address;  // afterwards, in this process
  };
  const Case cases[] = {
      {"names its bus", [] { g_setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/x", TRUE); },
       "unix:path=/x"},
      {"names an empty address, which GLib does not launch for",
       [] { g_setenv("DBUS_SESSION_BUS_ADDRESS", "", TRUE); }, ""},
      {"has dbus-launch",
       [&] {
         g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
         const auto launcher = programs.path() / "dbus-launch";
         std::ofstream(launcher) << "#!/bin/sh\n";
         std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
       },
       "(unset)"},
      {"has its bus in the runtime folder",
       [&] {
         std::filesystem::remove(programs.path() / "dbus-launch");
         listen_at(runtime.path() / "bus");
       },
       "(unset)"},
      {"has no bus and cannot start one", [&] { std::filesystem::remove(runtime.path() / "bus"); },
       "disabled:"},
  };
  for (const auto& c : cases) {
    c.arrange();
    skip_futile_session_bus_launch();
    EXPECT_EQ(variable("DBUS_SESSION_BUS_ADDRESS"), c.address) << "a session that " << c.session;
  }
  EXPECT_EQ(launched_with("DBUS_SESSION_BUS_ADDRESS"), "(unset)")
      << "launched programs look for the bus themselves";
}

// Without XDG_RUNTIME_DIR, GLib looks for the bus in the user's cache folder.
TEST(SessionBus, FoundInTheCacheFolderWithoutARuntimeFolder) {
  const Folder cache, programs;
  g_unsetenv("XDG_RUNTIME_DIR");
  g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
  g_setenv("XDG_CACHE_HOME", cache.path().c_str(), TRUE);
  g_setenv("PATH", programs.path().c_str(), TRUE);
  listen_at(cache.path() / "bus");
  skip_futile_session_bus_launch();
  EXPECT_EQ(variable("DBUS_SESSION_BUS_ADDRESS"), "(unset)");
}

}  // namespace
}  // namespace veltrano::gtk
