#include "top_level_navigation.h"

#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "gobject_ptr.h"
#include "navigation/top_level_filter.h"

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
  std::optional<std::variant<FilterPtr, Error>> result;
};

TopLevelDocumentFilter::TopLevelDocumentFilter(const std::filesystem::path& folder)
    : compilation_(std::make_shared<Compilation>()) {
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    compilation_->result = Error{"the content filter folder " + folder.string() +
                                 " cannot be created: " + std::strerror(errno)};
    return;
  }
  compilation_->store = adopt(webkit_user_content_filter_store_new(folder.c_str()));
  const std::string rules = top_level_content_blocker_rules();
  GBytes* source = g_bytes_new(rules.data(), rules.size());
  webkit_user_content_filter_store_save(
      compilation_->store.get(), kFilterId, source, nullptr,
      [](GObject* store, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Compilation>> compilation(
            static_cast<std::shared_ptr<Compilation>*>(data));
        GError* error = nullptr;
        WebKitUserContentFilter* filter = webkit_user_content_filter_store_save_finish(
            WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
        if (filter != nullptr) {
          (*compilation)->result = FilterPtr(filter);
        } else {
          (*compilation)->result =
              Error{std::string("the top-level document filter does not compile: ") +
                    (error != nullptr ? error->message : "no reason given")};
          g_clear_error(&error);
        }
      },
      new std::shared_ptr<Compilation>(compilation_));
  g_bytes_unref(source);
}

Status TopLevelDocumentFilter::install(WebKitWebView* view) {
  while (!compilation_->result) g_main_context_iteration(nullptr, TRUE);
  if (const Error* error = std::get_if<Error>(&*compilation_->result)) return *error;
  webkit_user_content_manager_add_filter(webkit_web_view_get_user_content_manager(view),
                                         std::get<FilterPtr>(*compilation_->result).get());
  return std::nullopt;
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
