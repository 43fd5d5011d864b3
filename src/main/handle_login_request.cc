/*
 * Decides whether a request for credentials may prompt; a refusal, also for an address that does
 * not parse, returns before the connecting state is touched.
 */
#include "main/handle_login_request.h"

#include <optional>

#include "main/fall_back.h"
#include "navigation/allow_login_prompt.h"
#include "url/url.h"

namespace veltrano {

bool handle_login_request(Window& window, std::string_view address, RequestFrame frame,
                          LoadGeneration& load_generation) {
  const std::optional<Url> url = parse_url(address);
  if (!url || !allow_login_prompt(*url, frame)) return false;
  end_connecting_state(window, load_generation);
  return true;
}

}  // namespace veltrano
