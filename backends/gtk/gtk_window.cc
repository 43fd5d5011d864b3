#include "gtk_window.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "context_menu.h"
#include "document_scripts.h"
#include "downloads.h"
#include "engine_signals.h"
#include "find_bar.h"
#include "gobject_ptr.h"
#include "leaving.h"
#include "load_failure.h"
#include "main_loop_dispatch.h"
#include "notifications.h"
#include "permission_requests.h"
#include "print_key.h"
#include "veltrano/config/app_settings.h"
#include "web_engine.h"
#include "window_front.h"
#include "window_state_watch.h"
#include "zoom.h"

namespace veltrano::gtk {

namespace {

// The window's content: the application's menu bar, if it has one, above the web view. The bar
// is ours rather than the one GtkApplicationWindow would show, so that its height can be measured
// without reaching into the window's own widgets. Returns the bar, or null.
GtkWidget* set_content(GtkApplication* application, GtkWindow* window, GtkWidget* page) {
  GMenuModel* model = gtk_application_get_menubar(application);
  if (model == nullptr) {
    gtk_window_set_child(window, page);
    return nullptr;
  }
  GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* menu_bar = gtk_popover_menu_bar_new_from_model(model);
  gtk_box_append(GTK_BOX(content), menu_bar);
  gtk_widget_set_vexpand(page, TRUE);
  gtk_box_append(GTK_BOX(content), page);
  gtk_window_set_child(window, content);
  return menu_bar;
}

// The inner size is the web view's: the window is that much larger by its menu bar, as a
// Windows client area excludes the menu.
void set_inner_sizes(GtkWindow* window, GtkWidget* menu_bar, WebKitWebView* view, Size inner,
                     Size min_inner) {
  gtk_widget_set_size_request(GTK_WIDGET(view), min_inner.width, min_inner.height);
  int menu_height = 0;
  if (menu_bar != nullptr) {
    gtk_widget_measure(menu_bar, GTK_ORIENTATION_VERTICAL, inner.width, nullptr, &menu_height,
                       nullptr, nullptr);
  }
  gtk_window_set_default_size(window, inner.width, inner.height + menu_height);
}

// An uninstalled build keeps the program icon in an icon theme folder beside the executable;
// installed, the icon lies in the system's theme and the folder does not exist. Added once.
void add_build_icon_folder() {
  static bool looked = false;
  if (std::exchange(looked, true)) return;
  std::error_code error;
  const std::filesystem::path icons =
      std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "icons";
  if (error || !std::filesystem::is_directory(icons, error)) return;
  gtk_icon_theme_add_search_path(gtk_icon_theme_get_for_display(gdk_display_get_default()),
                                 icons.c_str());
}

// Keeps the handle alive as long as the widget that raises signals into it.
void keep_handle(gpointer widget, const std::shared_ptr<GtkWebWindow>& handle) {
  attach_to(widget, "veltrano-window", handle);
}

}  // namespace

GtkWebWindow::GtkWebWindow(std::string label, WebViewHandlers handlers,
                           std::function<void(const Window&)> on_closed)
    : label_(std::move(label)), handlers_(std::move(handlers)), on_closed_(std::move(on_closed)) {}

Result<std::shared_ptr<GtkWebWindow>> GtkWebWindow::open(
    GtkApplication* application, WebKitWebContext* context, const WindowSettings& settings,
    WebViewHandlers handlers, std::function<void(const Window&)> on_closed) {
  // Compiles while the view and the window are made and come up.
  Result<TopLevelDocumentFilter> filter =
      TopLevelDocumentFilter::compile(settings.data_folder / "content-filters");
  if (!filter) return filter.error();
  Result<GObjectPtr<WebKitNetworkSession>> session = create_network_session(settings.data_folder);
  if (!session) return session.error();
  auto web_settings = create_web_settings(settings);
  if (Result<void> set = set_navigation_features(web_settings.get()); !set) return set.error();
  auto* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "network-session",
                                   session->get(), "settings", web_settings.get(), nullptr));

  auto* window = GTK_WINDOW(gtk_application_window_new(application));
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), FALSE);
  gtk_window_set_title(window, settings.title.c_str());
  gtk_window_set_icon_name(window, std::string(config::kIdentifier).c_str());
  GtkWidget* menu_bar = set_content(application, window, with_find_bar(window, view));
  if (settings.zoom_keys) attach_zoom_controls(window, view);
  apply_window_settings(window, view, settings);
  // Dropped files are left to the web view, which hands them to the page's drop events; there
  // is no drop handling of our own to switch on.

  auto handle =
      std::make_shared<GtkWebWindow>(settings.label, std::move(handlers), std::move(on_closed));
  handle->attach(window, view);
  handle->menu_bar_ = menu_bar;
  watch_window_state(window, view, on_window_state_changed, handle.get());
  attach_print_key(window, view, may_print, handle.get());
  handle->waiting_.emplace_back([self = handle.get(), first_page = settings.first_page](
                                    WebKitWebView*) { self->load(first_page); });
  filter->install(view, [self = std::weak_ptr(handle), inner = settings.inner_size,
                         min_inner = settings.min_inner_size](const Result<void>& installed) {
    const auto opened = self.lock();
    if (!opened || opened->view_ == nullptr) return;  // closed in the meantime
    if (!installed) {
      // The window never shows.
      if (opened->handlers_.creation_failed) opened->handlers_.creation_failed(installed.error());
      return;
    }
    // The first load starts the web process; it comes up while GTK realizes and maps the
    // window, not after it.
    opened->filter_installed();
    opened->show_soon(inner, min_inner);
  });
  return handle;
}

void GtkWebWindow::filter_installed() {
  filter_in_place_ = true;
  // In the order asked for; none of them closes the window.
  for (const auto& request : std::exchange(waiting_, {})) request(view_);
}

bool GtkWebWindow::once_filtered(std::function<void(WebKitWebView*)> request) {
  return while_open([self = shared_from_this(), request = std::move(request)](
                        GtkWindow*, WebKitWebView*) mutable {
    if (self->filter_in_place_) {
      request(self->view_);
    } else {
      self->waiting_.push_back(std::move(request));
    }
  });
}

void GtkWebWindow::show_soon(Size inner, Size min_inner) {
  // Realizing and mapping the window are GTK's longest start-up steps. They wait until the main
  // loop is idle after the caller, below the priority of queued requests, so that the loads asked
  // for by then (the first navigation) are under way meanwhile; before then no frame could be
  // drawn anyway.
  run_on_main_loop(
      [self = shared_from_this(), inner, min_inner] {
        if (self->window_ == nullptr) return;  // closed in the meantime
        // Loading the icon theme takes a while: here it comes after the first loads, as the
        // installed program's does when the window is realized.
        add_build_icon_folder();
        set_inner_sizes(self->window_, self->menu_bar_, self->view_, inner, min_inner);
        gtk_window_present(self->window_);
      },
      QueuedFor::WhenIdle);
}

void GtkWebWindow::attach(GtkWindow* window, WebKitWebView* view) {
  window_ = window;
  view_ = view;
  keep_handle(window, shared_from_this());
  keep_handle(view, shared_from_this());
  pacer_->watch(view);
  // Before the window's own policy handler, which may answer a question and so end its
  // emission: the downloads' watcher sees every navigation action.
  watch_downloads(view, shared_from_this());
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view, "create", G_CALLBACK(on_create), this);
  g_signal_connect(view, "resource-load-started", G_CALLBACK(on_resource_load_started), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), this);
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(on_load_failed_with_tls_errors),
                   this);
  watch_top_level_links(view, on_link_stopped, this);
  trim_context_menus(view);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), this);
  watch_engine_signals(view, this);
  watch_leaving(window, view, this);
  watch_permission_requests(view, this);
  watch_notifications(view, window);
  add_document_scripts(view);
}

bool GtkWebWindow::while_open(std::function<void(GtkWindow*, WebKitWebView*)> request) {
  if (!open_.load()) return false;
  run_on_main_loop([self = shared_from_this(), request = std::move(request)] {
    if (self->view_ != nullptr) request(self->window_, self->view_);
  });
  return true;
}

bool GtkWebWindow::set_title(std::string_view title) {
  return while_open([title = std::string(title)](GtkWindow* window, WebKitWebView*) {
    gtk_window_set_title(window, title.c_str());
  });
}

bool GtkWebWindow::navigate(std::string_view url) {
  return once_filtered(
      [self = shared_from_this(), url = std::string(url)](WebKitWebView*) { self->load(url); });
}

bool GtkWebWindow::evaluate_script(std::string_view script) {
  return once_filtered([script = std::string(script)](WebKitWebView* view) {
    webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
  });
}

bool GtkWebWindow::reload() {
  return once_filtered([self = shared_from_this()](WebKitWebView* view) {
    if (self->pacer_) self->pacer_->own_load_starting();
    webkit_web_view_reload(view);
  });
}

bool GtkWebWindow::ask_page_to_close() {
  // Before the filter is in place nothing has loaded, and the engine answers at once.
  return while_open([](GtkWindow*, WebKitWebView* view) { webkit_web_view_try_close(view); });
}

bool GtkWebWindow::bring_to_front(std::string_view activation) {
  return while_open([activation = std::string(activation)](GtkWindow* window, WebKitWebView*) {
    present_again(window, activation);
  });
}

bool GtkWebWindow::stop_loading() {
  return while_open([](GtkWindow*, WebKitWebView* view) { webkit_web_view_stop_loading(view); });
}

void GtkWebWindow::load(const std::string& uri) {
  if (pacer_) pacer_->own_load_starting();
  webkit_web_view_load_uri(view_, uri.c_str());
}

std::optional<std::string> GtkWebWindow::current_url() const {
  const char* uri = view_ != nullptr ? webkit_web_view_get_uri(view_) : nullptr;
  if (uri == nullptr) return std::nullopt;
  return uri;
}

std::optional<std::string> GtkWebWindow::previous_url() const {
  if (view_ == nullptr) return std::nullopt;
  WebKitBackForwardListItem* item =
      webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(view_));
  const char* uri = item != nullptr ? webkit_back_forward_list_item_get_uri(item) : nullptr;
  if (uri == nullptr) return std::nullopt;
  return uri;
}

gboolean GtkWebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type, gpointer data) {
  auto* self = static_cast<GtkWebWindow*>(data);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // A link with a target, which always has an address: no stand-in. Ignoring the decision
    // also keeps the engine from raising `create` for it, so the handler hears of each request
    // once.
    self->report_new_window(action);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // Navigations go ahead here: this question comes for frames too, and the document filter
  // stops every top-level one that the guard has to hear of first.
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri == nullptr || !blocked_at_top_level(uri)) return FALSE;
  // From here on the copy: reading the request's headers may free `uri`.
  NavigationOrigin origin = origin_of(action);
  // But for an address that only another program opens, refused at once: a load that the filter
  // stops leaves the engine with a web process more, which it keeps. (A redirect goes the
  // filter's way, which tells the address that the request was redirected to.)
  if (!origin.redirect && opens_in_another_program(origin.uri)) {
    webkit_policy_decision_ignore(decision);
    if (self->pacer_) self->pacer_->refused_at_once();
    self->report_refused(origin.uri.c_str(), origin);
    return TRUE;
  }
  self->origins_.remember(std::move(origin));
  return self->pacer_ && self->pacer_->keep(decision);
}

bool GtkWebWindow::ask_navigation(const NavigationRequest& request) {
  return !handlers_.navigation || handlers_.navigation(request);
}

GtkWidget* GtkWebWindow::on_create(WebKitWebView* view, WebKitNavigationAction* action,
                                   gpointer data) {
  // A script's window.open(): no decision comes first.
  auto* self = static_cast<GtkWebWindow*>(data);
  if (self->report_new_window(action) != NewWindowResponse::Create) return nullptr;
  return GTK_WIDGET(self->stand_in_.open(view));
}

NewWindowResponse GtkWebWindow::report_new_window(WebKitNavigationAction* action) {
  // Allow is never answered: this backend opens no second window of the engine's.
  if (!handlers_.new_window) return NewWindowResponse::Deny;
  const NavigationOrigin origin = origin_of(action);
  return handlers_.new_window(
      {.url = origin.uri, .initiator_url = origin.initiator, .gesture = origin.gesture});
}

void GtkWebWindow::on_resource_load_started(WebKitWebView* view, WebKitWebResource* resource,
                                            WebKitURIRequest* request, gpointer data) {
  // The request of the top-level document itself; the view's address may still be the
  // previous page's at this point.
  if (resource != webkit_web_view_get_main_resource(view)) return;
  auto* self = static_cast<GtkWebWindow*>(data);
  self->origins_.forget_redirects();
  self->report_top_level_load(TopLevelLoadReport::Requested, webkit_uri_request_get_uri(request));
}

void GtkWebWindow::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<GtkWebWindow*>(data);
  if (event == WEBKIT_LOAD_STARTED) self->failed_ = false;
  if (event == WEBKIT_LOAD_REDIRECTED) {
    self->report_top_level_load(TopLevelLoadReport::Redirected, webkit_web_view_get_uri(view));
  } else if (event == WEBKIT_LOAD_COMMITTED) {
    self->report_load(PageLoadEvent::Started);
  } else if (event == WEBKIT_LOAD_FINISHED && !std::exchange(self->failed_, false)) {
    // Also after a refused load; a load that got no document was reported as failed already.
    self->report_load(PageLoadEvent::Finished);
  }
}

gboolean GtkWebWindow::on_load_failed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error,
                                      gpointer data) {
  auto* self = static_cast<GtkWebWindow*>(data);
  // A refusal that the guard hears of leaves the view on its page, without the engine's error
  // page. The end of the load follows as for any failed load: the navigation is over, which
  // matters when a service page redirected off the service.
  if (uri == nullptr) return FALSE;
  if (refused_before_sending(error)) {
    self->report_blocked(uri);
    return TRUE;
  }
  if (refused_by_policy(error)) return self->report_refused(uri, self->origins_.find(uri));
  if (!failed_without_document(error)) return FALSE;
  self->report_failed(uri);
  return TRUE;
}

gboolean GtkWebWindow::on_load_failed_with_tls_errors(WebKitWebView*, char* uri, GTlsCertificate*,
                                                      GTlsCertificateFlags, gpointer data) {
  // Handled here, the engine raises no load-failed for it: there is no exception to add.
  static_cast<GtkWebWindow*>(data)->report_failed(uri);
  return TRUE;
}

void GtkWebWindow::report_failed(const char* uri) {
  // The core shows its own page in place of the engine's error page, which it never gets.
  failed_ = true;
  if (view_ == nullptr) return;
  const char* address = uri != nullptr && *uri != '\0' ? uri : webkit_web_view_get_uri(view_);
  if (address != nullptr && handlers_.page_load) {
    handlers_.page_load(*this, address, PageLoadEvent::Failed);
  }
}

void GtkWebWindow::on_link_stopped(WebKitUserContentManager*, JSCValue* message, gpointer data) {
  auto* self = static_cast<GtkWebWindow*>(data);
  if (self->view_ == nullptr || !jsc_value_is_object(message)) return;
  const auto property = [message](const char* name) {
    return GObjectPtr<JSCValue>(jsc_value_object_get_property(message, name));
  };
  const GObjectPtr<JSCValue> address = property("url");
  const GObjectPtr<JSCValue> by_user = property("userInitiated");
  if (!jsc_value_is_string(address.get()) || !jsc_value_is_boolean(by_user.get())) return;
  g_autofree char* uri = jsc_value_to_string(address.get());
  // The click or the document's navigation went nowhere: refused as the engine's refusal is,
  // in the name of the top-level document, which the watcher runs in.
  const char* page = webkit_web_view_get_uri(self->view_);
  self->report_refused(
      uri, NavigationOrigin{.uri = uri,
                            .initiator = page != nullptr ? page : "",
                            .gesture = jsc_value_to_boolean(by_user.get()) ? UserGesture::Yes
                                                                           : UserGesture::No});
}

bool GtkWebWindow::report_refused(const char* uri, const std::optional<NavigationOrigin>& origin) {
  if (!reaches_navigation_guard(TopLevelLoadReport::RefusedByEngine, uri)) return false;
  tell_refusal(uri, origin);
  return true;
}

void GtkWebWindow::report_blocked(const char* uri) {
  // For a redirect within the site the engine reports the address the load started with, which
  // the list lets through: the address it blocked is the newest redirect it asked about, if it
  // asked (it does not for a javascript: or ftp: address; the refusal is told all the same).
  std::string blocked = uri;
  if (!blocked_at_top_level(uri)) {
    if (const std::optional<NavigationOrigin> redirect = origins_.newest_redirect()) {
      blocked = redirect->uri;
    }
  }
  tell_refusal(blocked, origins_.find(blocked));
}

void GtkWebWindow::tell_refusal(const std::string& uri,
                                const std::optional<NavigationOrigin>& origin) {
  NavigationRequest request{.url = uri, .refused_by_engine = true};
  if (origin) {
    request.initiator_url = origin->initiator;
    request.gesture = origin->gesture;
  }
  ask_navigation(request);  // the guard tells the user
}

void GtkWebWindow::report_top_level_load(TopLevelLoadReport report, const char* uri) {
  if (uri == nullptr || view_ == nullptr || !reaches_navigation_guard(report, uri)) return;
  // The filter lets through only what the guard allows; should they ever disagree, the
  // guard's refusal stands.
  if (!ask_navigation({.url = uri})) webkit_web_view_stop_loading(view_);
}

void GtkWebWindow::report_load(PageLoadEvent event) {
  const char* uri = view_ != nullptr ? webkit_web_view_get_uri(view_) : nullptr;
  if (uri != nullptr && handlers_.page_load) handlers_.page_load(*this, uri, event);
}

bool GtkWebWindow::may_print(gpointer data) {
  auto* self = static_cast<GtkWebWindow*>(data);
  const std::optional<std::string> address = self->current_url();
  return address && self->handlers_.print && self->handlers_.print(*address);
}

void GtkWebWindow::on_window_state_changed(gpointer data) {
  static_cast<GtkWebWindow*>(data)->report_window_state(false);
}

void GtkWebWindow::report_window_state(bool closing) {
  // While the window is destroyed its view may already be gone: the close reports what was last
  // seen.
  if (!closing && window_ != nullptr && !gtk_widget_in_destruction(GTK_WIDGET(window_))) {
    last_state_ = current_window_state(window_, menu_bar_, view_);
  }
  if (last_state_ && handlers_.window_state) handlers_.window_state(*last_state_, closing);
}

void GtkWebWindow::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<GtkWebWindow*>(data);
  self->report_window_state(true);
  self->open_.store(false);
  self->window_ = nullptr;
  self->menu_bar_ = nullptr;
  self->view_ = nullptr;
  self->handlers_ = {};
  self->waiting_.clear();  // they hold the handle
  self->pacer_.reset();
  self->stand_in_.close_now();
  if (self->on_closed_) std::exchange(self->on_closed_, nullptr)(*self);
}

}  // namespace veltrano::gtk
