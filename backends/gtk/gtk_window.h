// The main window with its web view: creation from the core's settings, requests from any
// thread, and the engine's events turned into the core's web-view handlers.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "navigation/top_level_filter.h"
#include "navigation_origins.h"
#include "platform/platform.h"
#include "stand_in_window.h"
#include "top_level_navigation.h"

namespace veltrano::gtk {

class GtkWebWindow final : public Window, public std::enable_shared_from_this<GtkWebWindow> {
 public:
  // Creates the window. Once the top-level document filter is in place, the view loads its first
  // page and the window shows. `on_closed` runs on the main loop when the window has been closed.
  // When the filter cannot be put in place, the handlers' creation_failed is raised there: then
  // the window never shows and the view loads nothing.
  static Result<std::shared_ptr<GtkWebWindow>> open(GtkApplication* application,
                                                    WebKitWebContext* context,
                                                    const WindowSettings& settings,
                                                    WebViewHandlers handlers,
                                                    std::function<void(const Window&)> on_closed);

  GtkWebWindow(std::string label, WebViewHandlers handlers,
               std::function<void(const Window&)> on_closed);

  std::string label() const override { return label_; }
  bool set_title(std::string_view title) override;
  bool navigate(std::string_view url) override;
  bool evaluate_script(std::string_view script) override;
  bool reload() override;
  bool stop_loading() override;
  std::optional<std::string> current_url() const override;
  std::optional<std::string> previous_url() const override;
  bool ask_page_to_close() override;
  bool bring_to_front(std::string_view activation) override;

  // Empty once the window has been destroyed. Main loop only.
  const WebViewHandlers& handlers() const { return handlers_; }

 private:
  // Carries `request` out on the main loop if the window is still open then; false when it has
  // already closed.
  bool while_open(std::function<void(GtkWindow*, WebKitWebView*)> request);
  // The same for a request of the page: it waits until the filter is in place, in order.
  bool once_filtered(std::function<void(WebKitWebView*)> request);
  void filter_installed();
  void attach(GtkWindow* window, WebKitWebView* view);
  void show_soon(Size inner, Size min_inner);

  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static void on_resource_load_started(WebKitWebView* view, WebKitWebResource* resource,
                                       WebKitURIRequest* request, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, char* uri,
                                 GError* error, gpointer self);
  static gboolean on_load_failed_with_tls_errors(WebKitWebView* view, char* uri,
                                                 GTlsCertificate* certificate,
                                                 GTlsCertificateFlags errors, gpointer self);
  static void on_link_stopped(WebKitUserContentManager* manager, JSCValue* message, gpointer self);
  static void on_destroy(GtkWidget* window, gpointer self);
  static void on_window_state_changed(gpointer self);
  static bool may_print(gpointer self);

  bool ask_navigation(const NavigationRequest& request);
  void report_top_level_load(TopLevelLoadReport report, const char* uri);
  // A load refused, or a link click stopped before the engine started it: true when the guard
  // heard of it (the filter blocks the address).
  bool report_refused(const char* uri, const std::optional<NavigationOrigin>& origin);
  // A load that the rule list blocked: always the guard's to tell.
  void report_blocked(const char* uri);
  void tell_refusal(const std::string& uri, const std::optional<NavigationOrigin>& origin);
  NewWindowResponse report_new_window(WebKitNavigationAction* action);
  void report_load(PageLoadEvent event);
  // A top-level load of `uri` that got no document; the engine's end of it is not reported.
  void report_failed(const char* uri);
  void report_window_state(bool closing);
  void load(const std::string& uri);

  const std::string label_;
  std::atomic<bool> open_{true};
  // Main loop only. The widgets are cleared when the window is destroyed, the handlers too, so
  // that the closures (and the application handle they hold) do not outlive the window.
  GtkWindow* window_ = nullptr;
  GtkWidget* menu_bar_ = nullptr;  // null without an application menu
  WebKitWebView* view_ = nullptr;
  WebViewHandlers handlers_;
  // Nothing may load before the top-level document filter is in place; until then the page's
  // requests wait here.
  bool filter_in_place_ = false;
  std::vector<std::function<void(WebKitWebView*)>> waiting_;
  bool failed_ = false;  // the load that ends next failed
  std::unique_ptr<NavigationPacer> pacer_ = std::make_unique<NavigationPacer>();
  NavigationOrigins origins_;
  // A page's empty window; what it is then sent to is the page's new-window request.
  StandInWindow stand_in_{[this](WebKitNavigationAction* action) { report_new_window(action); }};
  std::function<void(const Window&)> on_closed_;
  std::optional<WindowState> last_state_;
};

}  // namespace veltrano::gtk
