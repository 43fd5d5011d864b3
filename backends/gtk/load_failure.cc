/*
 * Sorts a failed load by its error alone: policy and media errors are excluded as whole domains,
 * network and GIO errors only when cancelled.
 */
#include "load_failure.h"

#include <gio/gio.h>
#include <webkit/webkit.h>

namespace veltrano::gtk {

bool failed_without_document(const GError* error) {
  if (error == nullptr) return false;
  if (error->domain == WEBKIT_POLICY_ERROR || error->domain == WEBKIT_MEDIA_ERROR) return false;
  return !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) &&
         !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

}  // namespace veltrano::gtk
