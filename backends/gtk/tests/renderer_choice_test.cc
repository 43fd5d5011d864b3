#include "renderer_choice.h"

#include <gtest/gtest.h>

#include <string>

#include "gobject_ptr.h"

namespace veltrano::gtk {
namespace {

// What a program launched with the context would find in a variable, or "(unset)".
std::string launched_with(GAppLaunchContext* context, const char* variable) {
  char** environment = g_app_launch_context_get_environment(context);
  const char* value = g_environ_getenv(environment, variable);
  std::string seen = value != nullptr ? value : "(unset)";
  g_strfreev(environment);
  return seen;
}

// One test, in this order: the choice is made once per process.
TEST(RendererChoice, TheUsersChoiceWinsAndOursStaysInThisProcess) {
  g_setenv("LIBGL_ALWAYS_SOFTWARE", "1", TRUE);  // as on a machine whose GL runs on the CPU
  g_unsetenv("GDK_DEBUG");

  g_setenv("GSK_RENDERER", "gl", TRUE);
  choose_renderer_for_machine();
  EXPECT_STREQ(g_getenv("GSK_RENDERER"), "gl");
  auto users = adopt(g_app_launch_context_new());
  keep_renderer_choice_out_of(users.get());
  EXPECT_EQ(launched_with(users.get(), "GSK_RENDERER"), "gl")
      << "the user's own setting is passed on";

  g_unsetenv("GSK_RENDERER");
  choose_renderer_for_machine();
  EXPECT_STREQ(g_getenv("GSK_RENDERER"), "cairo");
  EXPECT_STREQ(g_getenv("GDK_DEBUG"), "gl-disable");
  auto ours = adopt(g_app_launch_context_new());
  keep_renderer_choice_out_of(ours.get());
  EXPECT_EQ(launched_with(ours.get(), "GSK_RENDERER"), "(unset)")
      << "launched programs choose for themselves";
  EXPECT_EQ(launched_with(ours.get(), "GDK_DEBUG"), "(unset)");
}

}  // namespace
}  // namespace veltrano::gtk
