/*
 * Sends a host down one of three routes, chosen by a leading '[' and by whether the scheme is
 * special. Each route appends to `out` behind the text already there. On the special route a '%'
 * means decoding first, so that append_domain_host gets the decoded bytes.
 */
#include "url/host.h"

#include "url/character_sets.h"
#include "url/domain.h"
#include "url/ipv6.h"
#include "url/percent_encode.h"

namespace veltrano::url_internal {
namespace {

bool contains_any(std::string_view input, const ByteSet& set) {
  return set.find_in(input) < input.size();
}

}  // namespace

bool append_host(std::string& out, std::string_view input, bool special) {
  if (!input.empty() && input.front() == '[') {
    // A lone "[" fails here, so size() - 2 below cannot wrap.
    if (input.back() != ']') return false;
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return false;
    out.push_back('[');
    append_ipv6(out, *address);
    out.push_back(']');
    return true;
  }
  if (!special) {
    // https://url.spec.whatwg.org/#concept-opaque-host-parser
    if (contains_any(input, kForbiddenHostSet)) return false;
    append_percent_encoded(out, input, kC0ControlSet);
    return true;
  }
  if (input.find('%') == std::string_view::npos) return append_domain_host(out, input);
  // The decoded name is built at the end of `out` and then replaced by its ASCII form.
  const std::size_t start = out.size();
  append_percent_decoded(out, input);
  // A copy, since append_domain_host writes over these bytes.
  const std::string decoded = out.substr(start);
  out.resize(start);
  return append_domain_host(out, decoded);
}

}  // namespace veltrano::url_internal
