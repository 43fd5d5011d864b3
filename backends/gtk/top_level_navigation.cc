#include "top_level_navigation.h"

#include <glib/gstdio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "content_blocker_rules.h"
#include "gobject_ptr.h"
#include "link_watcher.h"
#include "main_loop_dispatch.h"
#include "navigation/top_level_filter.h"

namespace veltrano::gtk {

namespace {

constexpr const char* kFilterId = "top-level-documents";
// Ends every timer of the page (timeouts and intervals share their numbers, which the newest
// tops), from the link watcher's world: a timer that came due while the page's scripts were held
// would run the moment they run again, before the new document has replaced the page.
constexpr const char* kEndPageTimers =
    "{ const newest = setTimeout(() => {});"
    " for (let id = 1; id <= newest; ++id) clearTimeout(id); }";
// As long as the connection watchdog waits for a load.
constexpr guint kMostScriptsHeldSeconds = 30;

struct FilterUnref {
  void operator()(WebKitUserContentFilter* filter) const {
    webkit_user_content_filter_unref(filter);
  }
};
using FilterPtr = std::unique_ptr<WebKitUserContentFilter, FilterUnref>;  // a boxed type

}  // namespace

struct TopLevelDocumentFilter::Compilation : std::enable_shared_from_this<Compilation> {
  GObjectPtr<WebKitUserContentFilterStore> store;
  std::string rules;
  std::filesystem::path digest_file;
  std::string digest;              // of `rules`
  GObjectPtr<WebKitWebView> view;  // with `done`, set by install()
  std::function<void(const Result<void>&)> done;
  // The engine's answer, kept until install() has been called.
  std::optional<std::pair<FilterPtr, Result<void>>> finished;

  void save();
  void deliver(FilterPtr filter, Result<void> compiled);
  void hand_over();
};

namespace {

// Beside the store, the digest of the rules its list was compiled from: a start whose rules are
// the same loads the list (a few ms) instead of compiling it again.
constexpr const char* kDigestFile = "top-level-documents.sha256";

std::string digest_of(const std::string& rules) {
  g_autofree gchar* digest = g_compute_checksum_for_data(
      G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(rules.data()), rules.size());
  return digest;
}

std::string stored_digest(const std::filesystem::path& file) {
  g_autofree gchar* contents = nullptr;
  if (!g_file_get_contents(file.c_str(), &contents, nullptr, nullptr)) return {};
  return contents;
}

// The callbacks hold the compilation until the engine has answered.
using Held = std::shared_ptr<TopLevelDocumentFilter::Compilation>;
gpointer hold(const Held& compilation) { return give_to_glib(compilation); }
std::unique_ptr<Held> take(gpointer data) { return take_from_glib<Held>(data); }

}  // namespace

void TopLevelDocumentFilter::Compilation::save() {
  GBytes* source = g_bytes_new(rules.data(), rules.size());
  webkit_user_content_filter_store_save(
      store.get(), kFilterId, source, nullptr,
      [](GObject* source_store, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Held> held = take(data);
        GError* error = nullptr;
        FilterPtr filter(webkit_user_content_filter_store_save_finish(
            WEBKIT_USER_CONTENT_FILTER_STORE(source_store), result, &error));
        Result<void> outcome;
        if (!filter) {
          outcome = Error{std::string("the top-level document filter does not compile: ") +
                          (error != nullptr ? error->message : "no reason given")};
          g_clear_error(&error);
        }
        Compilation& compiled = **held;
        const bool saved = filter != nullptr;
        compiled.deliver(std::move(filter), std::move(outcome));
        // After the loads have gone out; a digest that cannot be written only means compiling
        // again next time.
        if (saved) {
          g_file_set_contents(compiled.digest_file.c_str(), compiled.digest.c_str(), -1, nullptr);
        }
      },
      hold(shared_from_this()));
  g_bytes_unref(source);
}

void TopLevelDocumentFilter::Compilation::deliver(FilterPtr filter, Result<void> compiled) {
  finished.emplace(std::move(filter), std::move(compiled));
  if (done) hand_over();
}

void TopLevelDocumentFilter::Compilation::hand_over() {
  auto [filter, compiled] = *std::exchange(finished, std::nullopt);
  if (filter) {
    webkit_user_content_manager_add_filter(webkit_web_view_get_user_content_manager(view.get()),
                                           filter.get());
  }
  std::exchange(done, nullptr)(compiled);
}

Result<TopLevelDocumentFilter> TopLevelDocumentFilter::compile(
    const std::filesystem::path& folder) {
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    return Error{"the content filter folder " + folder.string() +
                 " cannot be created: " + std::strerror(errno)};
  }
  auto compilation = std::make_shared<Compilation>();
  compilation->store = adopt(webkit_user_content_filter_store_new(folder.c_str()));
  compilation->rules = top_level_content_blocker_rules();
  compilation->digest_file = folder / kDigestFile;
  compilation->digest = digest_of(compilation->rules);
  // A list about to be replaced loses its digest first, so that no later start takes the new
  // list for the old rules (an older build run again, say).
  if (stored_digest(compilation->digest_file) != compilation->digest) {
    g_unlink(compilation->digest_file.c_str());
    compilation->save();
    return TopLevelDocumentFilter(std::move(compilation));
  }
  webkit_user_content_filter_store_load(
      compilation->store.get(), kFilterId, nullptr,
      [](GObject* source_store, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Held> held = take(data);
        FilterPtr filter(webkit_user_content_filter_store_load_finish(
            WEBKIT_USER_CONTENT_FILTER_STORE(source_store), result, nullptr));
        if (filter) {
          (*held)->deliver(std::move(filter), {});
        } else {
          (*held)->save();  // missing or unreadable: compiled anew
        }
      },
      hold(compilation));
  return TopLevelDocumentFilter(std::move(compilation));
}

void TopLevelDocumentFilter::install(WebKitWebView* view,
                                     std::function<void(const Result<void>&)> done) {
  compilation_->view = GObjectPtr<WebKitWebView>(WEBKIT_WEB_VIEW(g_object_ref(G_OBJECT(view))));
  compilation_->done = std::move(done);
  // The engine answered before the view was made: `done` runs from the main loop all the same.
  if (compilation_->finished) {
    run_on_main_loop([compilation = compilation_] { compilation->hand_over(); });
  }
}

void watch_top_level_links(WebKitWebView* view, StoppedLinkHandler on_stopped_link, gpointer data) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  const std::string world(kLinkWatcherWorld);
  const std::string message(kLinkWatcherMessage);
  g_signal_connect(manager, ("script-message-received::" + message).c_str(),
                   G_CALLBACK(on_stopped_link), data);
  webkit_user_content_manager_register_script_message_handler(manager, message.c_str(),
                                                              world.c_str());
  const std::string source = top_level_link_watcher_script();
  WebKitUserScript* script = webkit_user_script_new_for_world(
      source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world.c_str(), nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

Result<void> set_navigation_features(WebKitSettings* settings) {
  // A page's hints that reach other hosts before anyone asked the guard.
  constexpr std::string_view kHintsOff[] = {"LinkPreconnect", "LinkDNSPrefetch"};
  std::size_t switched_off = 0;
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    const char* identifier = webkit_feature_get_identifier(feature);
    if (identifier == nullptr) continue;
    if (std::find(std::begin(kHintsOff), std::end(kHintsOff), identifier) != std::end(kHintsOff)) {
      webkit_settings_set_feature_enabled(settings, feature, FALSE);
      if (!webkit_settings_get_feature_enabled(settings, feature)) ++switched_off;
    } else if (std::string_view(identifier) == "NavigationAPI") {
      webkit_settings_set_feature_enabled(settings, feature, TRUE);
    }
  }
  webkit_feature_list_unref(features);
  if (switched_off != std::size(kHintsOff)) {
    return Error{"the web engine's link preconnect and DNS prefetch cannot be switched off"};
  }
  return {};
}

NavigationPacer::~NavigationPacer() {
  if (timer_ != 0) g_source_remove(timer_);
  if (!view_) return;
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  resume_scripts();
}

void NavigationPacer::watch(WebKitWebView* view) {
  view_ = GObjectPtr<WebKitWebView>(WEBKIT_WEB_VIEW(g_object_ref(G_OBJECT(view))));
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), this);
}

void NavigationPacer::own_load_starting() {
  if (!view_ || scripts_held_ || !pacing_.flooded_lately(g_get_monotonic_time())) return;
  WebKitSettings* settings = webkit_web_view_get_settings(view_.get());
  if (!webkit_settings_get_enable_javascript(settings)) return;
  // In this order: the engine runs the script before it hears of the setting.
  const std::string world(kLinkWatcherWorld);
  webkit_web_view_evaluate_javascript(view_.get(), kEndPageTimers, -1, world.c_str(), nullptr,
                                      nullptr, nullptr, nullptr);
  webkit_settings_set_enable_javascript(settings, FALSE);
  scripts_held_ = true;
  hold_timer_ = g_timeout_add_seconds(kMostScriptsHeldSeconds, scripts_held_too_long, this);
}

gboolean NavigationPacer::scripts_held_too_long(gpointer self) {
  auto* pacer = static_cast<NavigationPacer*>(self);
  pacer->hold_timer_ = 0;
  pacer->resume_scripts();
  return G_SOURCE_REMOVE;
}

void NavigationPacer::resume_scripts() {
  if (!std::exchange(scripts_held_, false)) return;
  if (hold_timer_ != 0) g_source_remove(std::exchange(hold_timer_, 0));
  // Before the engine hears the answer to the response: the new document's scripts run.
  webkit_settings_set_enable_javascript(webkit_web_view_get_settings(view_.get()), TRUE);
}

gboolean NavigationPacer::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                           WebKitPolicyDecisionType type, gpointer self) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE &&
      webkit_response_policy_decision_is_main_frame_main_resource(
          WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
    static_cast<NavigationPacer*>(self)->resume_scripts();
  }
  return FALSE;
}

void NavigationPacer::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event == WEBKIT_LOAD_FINISHED) static_cast<NavigationPacer*>(self)->resume_scripts();
}

gboolean NavigationPacer::on_load_failed(WebKitWebView*, WebKitLoadEvent, char*, GError*,
                                         gpointer self) {
  static_cast<NavigationPacer*>(self)->resume_scripts();
  return FALSE;
}

bool NavigationPacer::keep(WebKitPolicyDecision* decision) {
  const gint64 now = g_get_monotonic_time();
  switch (pacing_.question(now)) {
    case PacedAnswer::Now:
      return false;
    case PacedAnswer::Drop:
      webkit_policy_decision_ignore(decision);
      return true;
    case PacedAnswer::Keep:
      break;
  }
  kept_.emplace_back(
      GObjectPtr<WebKitPolicyDecision>(WEBKIT_POLICY_DECISION(g_object_ref(G_OBJECT(decision)))));
  if (timer_ == 0) {
    const gint64 wait = std::max<gint64>(0, pacing_.release_due() - now);
    timer_ = g_timeout_add(static_cast<guint>(wait / 1000) + 1, release, this);
  }
  return true;
}

gboolean NavigationPacer::release(gpointer data) {
  auto* self = static_cast<NavigationPacer*>(data);
  self->timer_ = 0;
  self->pacing_.released(g_get_monotonic_time());
  // Answering may start a load and its signals; the list is taken first.
  for (const auto& decision : std::exchange(self->kept_, {})) {
    webkit_policy_decision_use(decision.get());
  }
  return G_SOURCE_REMOVE;
}

bool refused_by_policy(const GError* error) {
  return error != nullptr && error->domain == WEBKIT_POLICY_ERROR;
}

bool refused_before_sending(const GError* error) {
  if (error == nullptr) return false;
  if (error->domain == WEBKIT_POLICY_ERROR) return error->code == kBlockedByContentBlocker;
  return error->domain == g_quark_from_static_string(kEngineInternalErrorDomain);
}

}  // namespace veltrano::gtk
