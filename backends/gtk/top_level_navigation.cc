#include "top_level_navigation.h"

#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "gobject_ptr.h"
#include "navigation/top_level_filter.h"
#include "navigation/top_level_link_watcher.h"

namespace veltrano::gtk {

namespace {

constexpr const char* kFilterId = "top-level-documents";
// The engine needs some 300 ms to refuse a navigation in a new process; four a second keep a
// handful of processes alive at the most.
constexpr gint64 kPacingMicroseconds = 250 * 1000;

struct FilterUnref {
  void operator()(WebKitUserContentFilter* filter) const {
    webkit_user_content_filter_unref(filter);
  }
};
using FilterPtr = std::unique_ptr<WebKitUserContentFilter, FilterUnref>;  // a boxed type

}  // namespace

struct TopLevelDocumentFilter::Compilation {
  GObjectPtr<WebKitUserContentFilterStore> store;
  GObjectPtr<WebKitWebView> view;  // with `done`, set by install()
  std::function<void(Status)> done;
};

std::variant<TopLevelDocumentFilter, Error> TopLevelDocumentFilter::compile(
    const std::filesystem::path& folder) {
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    return Error{"the content filter folder " + folder.string() +
                 " cannot be created: " + std::strerror(errno)};
  }
  auto compilation = std::make_shared<Compilation>();
  compilation->store = adopt(webkit_user_content_filter_store_new(folder.c_str()));
  const std::string rules = top_level_content_blocker_rules();
  GBytes* source = g_bytes_new(rules.data(), rules.size());
  webkit_user_content_filter_store_save(
      compilation->store.get(), kFilterId, source, nullptr,
      [](GObject* store, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<std::shared_ptr<Compilation>> held(
            static_cast<std::shared_ptr<Compilation>*>(data));
        Compilation& compiled = **held;
        GError* error = nullptr;
        const FilterPtr filter(webkit_user_content_filter_store_save_finish(
            WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error));
        Status failure;
        if (!filter) {
          failure = Error{std::string("the top-level document filter does not compile: ") +
                          (error != nullptr ? error->message : "no reason given")};
          g_clear_error(&error);
        }
        if (!compiled.done) return;  // the view was not made after all
        if (filter) {
          webkit_user_content_manager_add_filter(
              webkit_web_view_get_user_content_manager(compiled.view.get()), filter.get());
        }
        std::exchange(compiled.done, nullptr)(std::move(failure));
      },
      new std::shared_ptr<Compilation>(compilation));
  g_bytes_unref(source);
  return TopLevelDocumentFilter(std::move(compilation));
}

void TopLevelDocumentFilter::install(WebKitWebView* view, std::function<void(Status)> done) {
  compilation_->view = GObjectPtr<WebKitWebView>(WEBKIT_WEB_VIEW(g_object_ref(G_OBJECT(view))));
  compilation_->done = std::move(done);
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

Status disable_link_preconnect(WebKitSettings* settings) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  bool found = false;
  for (gsize i = 0; i < webkit_feature_list_get_length(features) && !found; ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    const char* identifier = webkit_feature_get_identifier(feature);
    if (identifier != nullptr && std::string_view(identifier) == "LinkPreconnect") {
      webkit_settings_set_feature_enabled(settings, feature, FALSE);
      found = true;
    }
  }
  webkit_feature_list_unref(features);
  if (!found) return Error{"the web engine has no LinkPreconnect feature to switch off"};
  return std::nullopt;
}

NavigationPacer::~NavigationPacer() {
  if (timer_ != 0) g_source_remove(timer_);
}

bool NavigationPacer::keep(WebKitPolicyDecision* decision) {
  const gint64 now = g_get_monotonic_time();
  if (timer_ == 0 && (last_answer_ == 0 || now - last_answer_ >= kPacingMicroseconds)) {
    last_answer_ = now;
    return false;
  }
  kept_.emplace_back(
      GObjectPtr<WebKitPolicyDecision>(WEBKIT_POLICY_DECISION(g_object_ref(G_OBJECT(decision)))));
  if (timer_ == 0) {
    const gint64 wait = kPacingMicroseconds - (now - last_answer_);
    timer_ = g_timeout_add(static_cast<guint>(wait / 1000) + 1, release, this);
  }
  return true;
}

gboolean NavigationPacer::release(gpointer data) {
  auto* self = static_cast<NavigationPacer*>(data);
  self->timer_ = 0;
  self->last_answer_ = g_get_monotonic_time();
  // Answering may start a load and its signals; the list is taken first.
  for (const auto& decision : std::exchange(self->kept_, {})) {
    webkit_policy_decision_use(decision.get());
  }
  return G_SOURCE_REMOVE;
}

bool refused_by_policy(const GError* error) {
  return error != nullptr && error->domain == WEBKIT_POLICY_ERROR;
}

}  // namespace veltrano::gtk
