#include "main_loop_dispatch.h"

#include <glib.h>

#include <utility>

namespace veltrano::gtk {

namespace {

gboolean run_task(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void free_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

bool on_main_loop_thread() { return g_main_context_is_owner(g_main_context_default()); }

void run_on_main_loop(std::function<void()> task) {
  // g_main_context_invoke would run the task right here whenever nobody owns the context (before
  // the loop starts or after it ended); an idle source always waits for the loop's thread.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)),
                  free_task);
}

}  // namespace veltrano::gtk
