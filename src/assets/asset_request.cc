#include "assets/asset_handler.h"
#include "assets/secure_random.h"
#include "url/url.h"

namespace veltrano {

AssetResponse serve_asset_request(std::string_view request_url) {
  const auto url = parse_url(request_url);
  // The engine only reports URLs it has parsed itself; one that does not parse here still gets
  // the recovery page rather than no answer.
  return serve_asset_path(url ? url->path() : std::string_view("/index.html"),
                          [] { return (Nonce{secure_random_u64()} << 64) | secure_random_u64(); });
}

}  // namespace veltrano
