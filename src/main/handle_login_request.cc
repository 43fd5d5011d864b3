#include "main/handle_login_request.h"

#include <optional>

#include "main/fall_back.h"
#include "main/main_window.h"
#include "navigation/allow_login_prompt.h"
#include "url/url.h"

namespace veltrano {

bool handle_login_request(const AppHandle& app, std::string_view address, RequestFrame frame,
                          LoadGeneration& load_generation) {
  const std::optional<Url> url = parse_url(address);
  if (!url || !allow_login_prompt(*url, frame)) return false;
  if (const std::shared_ptr<Window> window = find_main_window(*app)) {
    end_connecting_state(*window, load_generation);
  }
  return true;
}

}  // namespace veltrano
