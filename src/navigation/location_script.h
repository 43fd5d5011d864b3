// Scripts that make the page's own document navigate, for loads that must carry what the
// document's own navigation carries (its Referer, cookies and fetch metadata), or that must
// replace its history entry; a load the client starts itself carries none of that.
#pragma once

#include <string>

#include "url/url.h"

namespace veltrano {

enum class HistoryEntry { Added, Replaced };

std::string location_script(const Url& url, HistoryEntry entry);

}  // namespace veltrano
