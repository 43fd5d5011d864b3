#include "renderer_choice.h"

#include <EGL/egl.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <malloc.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "client_environment.h"

namespace veltrano::gtk {

namespace {

constexpr const char* kRendererVariable = "GSK_RENDERER";
constexpr const char* kDebugVariable = "GDK_DEBUG";
constexpr const char* kEglVendorsVariable = "__EGL_VENDOR_LIBRARY_FILENAMES";

// Mesa drives a GPU through a DRM render node (/dev/dri/renderD*); without one its GL is llvmpipe
// or softpipe, on the CPU. So are the drivers a user forces with Mesa's own switches. Looking costs
// a directory listing; GL itself is not touched. (A render node of a GPU without 3D, as a virtual
// machine's may be, still counts as a GPU.)
bool gl_would_be_software() {
  if (const char* forced = g_getenv("LIBGL_ALWAYS_SOFTWARE"); forced && std::strcmp(forced, "0"))
    return true;
  if (const char* driver = g_getenv("GALLIUM_DRIVER")) {
    const std::string_view name(driver);
    if (name == "llvmpipe" || name == "softpipe" || name == "swr") return true;
  }
  GDir* nodes = g_dir_open("/dev/dri", 0, nullptr);
  if (nodes == nullptr) return true;
  bool render_node = false;
  while (const char* name = g_dir_read_name(nodes)) {
    if (g_str_has_prefix(name, "renderD")) render_node = true;
  }
  g_dir_close(nodes);
  return !render_node;
}

// glvnd, the EGL front end of Linux distributions, reads its list of vendors (drivers) once, at
// the first EGL call. Made now with an empty list, this process has no EGL for its lifetime; the
// variable is restored at once, so the processes it starts find their drivers. Without glvnd the
// variable means nothing and EGL stays as it was.
void keep_egl_out_of_this_process() {
  std::optional<std::string> users;
  if (const char* value = g_getenv(kEglVendorsVariable)) users = value;
  g_setenv(kEglVendorsVariable, "/dev/null", TRUE);
  eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (users) {
    g_setenv(kEglVendorsVariable, users->c_str(), TRUE);
  } else {
    g_unsetenv(kEglVendorsVariable);
  }
}

}  // namespace

void choose_renderer_for_machine() {
  // GTK's GL renderer on a software rasteriser takes long to set up before the first frame, and
  // redraws the whole window on the CPU for every frame of an animation. Its cairo renderer draws
  // only what changed and starts at once; with a GPU, GL is the better one.
  if (g_getenv(kRendererVariable) != nullptr || !gl_would_be_software()) return;
  set_for_client(kRendererVariable, "cairo");
  // Nothing of the client draws with GDK's GL then, yet GDK would set up EGL with the software
  // driver when it opens the display, delaying the window.
  // Nor does WebKit in this process: without GDK's GL it turns hardware acceleration off, yet it
  // sets up EGL with the software driver and its LLVM while it makes its web context, before the
  // first load can start the web process. Both cost memory too. The web process sets up its own
  // GL, so pages keep WebGL. A GDK_DEBUG of the user's may keep GDK's GL, and with it EGL.
  if (set_for_client(kDebugVariable, "gl-disable")) keep_egl_out_of_this_process();
  // Without GDK's GL the web view hands each frame to GTK in a buffer of the view's size. Freed
  // memory is kept for the next frame instead of being returned and faulted in again at every
  // frame (which tripled the CPU time of an animation).
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

void keep_scroll_bars_still() {
  if (!set_by_client(kRendererVariable)) return;
  g_object_set(gtk_settings_get_default(), "gtk-overlay-scrolling", FALSE, nullptr);
}

}  // namespace veltrano::gtk
