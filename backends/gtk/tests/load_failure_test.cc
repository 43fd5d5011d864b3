// Which of the engine's failed loads got no document (the recovery page follows) and which keep
// their own meaning (a refusal, a replaced load, a download, a media document).
#include "load_failure.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <string>
#include <vector>

#include "top_level_navigation.h"

namespace veltrano::gtk {
namespace {

// Builds GLib errors of the kinds a load can end with and checks which of them
// failed_without_document counts as a load that got no document. Each row gives an error domain, a
// code and the expected verdict. The pair is needed because codes have meaning only within their
// domain, and the domain alone does not decide: within WEBKIT_NETWORK_ERROR a transport failure
// counts, a cancelled load does not.
struct FailureCase {
  std::string what;
  GQuark domain;
  int code;
  bool without_document;
};

TEST(LoadFailure, OnlyLoadsThatGotNoDocumentFail) {
  const std::vector<FailureCase> cases = {
      {"name look-up", G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, true},
      {"look-up without an answer", G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, true},
      {"connection refused", G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, true},
      {"time limit", G_IO_ERROR, G_IO_ERROR_TIMED_OUT, true},
      {"TLS", G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, true},
      {"the engine's network failure", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED, true},
      {"transport", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT, true},
      {"replaced by a newer load", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, false},
      {"cancelled", G_IO_ERROR, G_IO_ERROR_CANCELLED, false},
      {"the rule list's refusal", WEBKIT_POLICY_ERROR, kBlockedByContentBlocker, false},
      {"an address the engine cannot show", WEBKIT_POLICY_ERROR,
       WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI, false},
      {"turned into a download", WEBKIT_POLICY_ERROR,
       WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, false},
      {"a media document", WEBKIT_MEDIA_ERROR, WEBKIT_MEDIA_ERROR_WILL_HANDLE_LOAD, false},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row owns its error and frees it below. EXPECT does not leave the loop on a mismatch, so
    // the free is still reached.
    GError* error = g_error_new_literal(c.domain, c.code, "failed");
    EXPECT_EQ(failed_without_document(error), c.without_document);
    g_error_free(error);
  }
  // A missing error is a valid input and counts as no failure.
  EXPECT_FALSE(failed_without_document(nullptr));
}

}  // namespace
}  // namespace veltrano::gtk
