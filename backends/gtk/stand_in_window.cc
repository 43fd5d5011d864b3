/*
 * A hidden view stands in for the new window until its first real navigation, a close by the page
 * or a timeout. The navigation goes to report_ and is then ignored. Signal handlers only schedule
 * the teardown through close_soon, as the view must not be released while it is emitting;
 * close_now does the actual work. A nonzero lifetime_ or closing_ is the id of a pending GLib
 * source.
 */
#include "stand_in_window.h"

#include <chrono>
#include <utility>

#include "platform/platform.h"

namespace veltrano::gtk {

WebKitWebView* StandInWindow::open(WebKitWebView* opener) {
  if (view_) return nullptr;
  // Owned here alone: the engine takes no reference of its own to a view that is never shown.
  auto* view = WEBKIT_WEB_VIEW(
      g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, "settings",
                                     webkit_web_view_get_settings(opener), nullptr)));
  view_ = adopt(view);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view, "create", G_CALLBACK(on_create), this);
  g_signal_connect(view, "close", G_CALLBACK(on_close), this);
  lifetime_ = g_timeout_add_seconds(
      static_cast<guint>(std::chrono::seconds(kStandInLifetime).count()), on_lifetime_over, this);
  return view;
}

gboolean StandInWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                         WebKitPolicyDecisionType type, gpointer data) {
  auto* self = static_cast<StandInWindow*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // The empty document it starts with.
    if (uri != nullptr && g_str_equal(uri, "about:blank")) return FALSE;
    if (self->closing_ == 0) self->report_(action);
    self->close_soon();
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* StandInWindow::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;  // the stand-in opens nothing of its own
}

void StandInWindow::on_close(WebKitWebView*, gpointer data) {
  static_cast<StandInWindow*>(data)->close_soon();
}

gboolean StandInWindow::on_lifetime_over(gpointer data) {
  auto* self = static_cast<StandInWindow*>(data);
  // Returning G_SOURCE_REMOVE ends this source, so its id is cleared first to keep close_now from
  // removing it as well.
  self->lifetime_ = 0;
  self->close_now();
  return G_SOURCE_REMOVE;
}

void StandInWindow::close_soon() {
  if (closing_ != 0 || !view_) return;
  closing_ = g_idle_add(
      [](gpointer data) {
        auto* self = static_cast<StandInWindow*>(data);
        self->closing_ = 0;
        self->close_now();
        return G_SOURCE_REMOVE;
      },
      this);
}

// Repeated calls do no harm. Both sources are cancelled and the handlers disconnected before the
// view is released, so nothing calls back into this object afterwards.
void StandInWindow::close_now() {
  if (lifetime_ != 0) g_source_remove(std::exchange(lifetime_, 0));
  if (closing_ != 0) g_source_remove(std::exchange(closing_, 0));
  if (!view_) return;
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  view_.reset();
}

}  // namespace veltrano::gtk
