// What the client sets for itself before GTK initialises. Under ctest each test runs in a process
// of its own (the choices are made once per process), its steps in order.
#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <string>

#include "client_environment.h"
#include "gobject_ptr.h"
#include "renderer_choice.h"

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

}  // namespace
}  // namespace veltrano::gtk
