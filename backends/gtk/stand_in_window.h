// The window a page gets when it opens one without an address, to address it later
// (`const w = window.open(); w.location = …`, or a form whose target names it): a web view
// related to the main one, never shown, that loads nothing. Its first navigation elsewhere is
// the page's real request: it is reported as a new-window request, goes nowhere, and the
// stand-in closes. One left without an address closes on its own.
#pragma once

#include <webkit/webkit.h>

#include <functional>
#include <utility>

#include "gobject_ptr.h"

namespace veltrano::gtk {

class StandInWindow {
 public:
  using Report = std::function<void(WebKitNavigationAction* action)>;

  explicit StandInWindow(Report report) : report_(std::move(report)) {}
  StandInWindow(const StandInWindow&) = delete;
  StandInWindow& operator=(const StandInWindow&) = delete;
  ~StandInWindow() { close_now(); }

  // The view to answer the engine's `create` with, related to `opener`; null while a stand-in
  // is open already.
  WebKitWebView* open(WebKitWebView* opener);
  // Closes the stand-in, if one is open; not from within its own signals.
  void close_now();

 private:
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static void on_close(WebKitWebView* view, gpointer self);
  static gboolean on_lifetime_over(gpointer self);
  // From within the view's own signals: on the main loop, soon.
  void close_soon();

  Report report_;
  GObjectPtr<WebKitWebView> view_;
  guint lifetime_ = 0;
  guint closing_ = 0;
};

}  // namespace veltrano::gtk
