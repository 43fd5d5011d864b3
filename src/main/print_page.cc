/*
 * Lets a page print only if its address parses and classify_link finds it Internal.
 */
#include "main/print_page.h"

#include <optional>

#include "navigation/classify_link.h"
#include "url/url.h"

namespace veltrano {

bool allow_print(std::string_view address) {
  const std::optional<Url> url = parse_url(address);
  return url && classify_link(*url) == LinkClass::Internal;
}

}  // namespace veltrano
