#include "main_loop_dispatch.h"

#include <glib.h>

#include <utility>

#include "gobject_ptr.h"

#if defined(__SANITIZE_THREAD__)
#define VELTRANO_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELTRANO_THREAD_SANITIZER 1
#endif
#endif
#ifdef VELTRANO_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace veltrano::gtk {

namespace {

// GLib hands a source from the queuing thread to the loop's under locks of its own (futexes)
// that ThreadSanitizer does not see; the hand-over is told to it here, so that it still checks
// the tasks' data.
void handing_over(void* task) {
#ifdef VELTRANO_THREAD_SANITIZER
  __tsan_release(task);
#endif
  static_cast<void>(task);
}
void taking_over(void* task) {
#ifdef VELTRANO_THREAD_SANITIZER
  __tsan_acquire(task);
#endif
  static_cast<void>(task);
}

gboolean run_task(gpointer data) {
  taking_over(data);
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

}  // namespace

bool on_main_loop_thread() { return g_main_context_is_owner(g_main_context_default()); }

void run_on_main_loop(std::function<void()> task, QueuedFor when) {
  // g_main_context_invoke would run the task right here whenever nobody owns the context (before
  // the loop starts or after it ended); an idle source always waits for the loop's thread.
  gpointer queued = give_to_glib(std::move(task));
  handing_over(queued);
  g_idle_add_full(when == QueuedFor::Soon ? G_PRIORITY_DEFAULT : G_PRIORITY_HIGH_IDLE, run_task,
                  queued, freed_by_glib<std::function<void()>>);
}

}  // namespace veltrano::gtk
