#include "url/domain.h"

#include "url/character_sets.h"
#include "url/idna.h"
#include "url/ipv4.h"

namespace veltrano::url_internal {
namespace {

bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

bool append_domain_host(std::string& out, std::string_view domain) {
  const std::size_t start = out.size();
  // An ASCII name is only lower-cased, "xn--" labels included: browsers do not validate
  // Punycode the page itself wrote in ASCII.
  if (is_ascii(domain)) {
    out += domain;
    for (std::size_t i = start; i < out.size(); ++i) out[i] = to_ascii_lower(out[i]);
  } else if (!uts46_to_ascii(domain, out)) {
    return false;
  }
  const std::string_view ascii(out.data() + start, out.size() - start);
  bool forbidden = ascii.empty();
  for (char c : ascii) forbidden = forbidden || kForbiddenDomainSet.contains(c);
  if (forbidden) {
    out.resize(start);
    return false;
  }
  if (!ends_in_a_number(ascii)) return true;
  const auto address = parse_ipv4(ascii);
  out.resize(start);
  if (!address) return false;
  append_ipv4(out, *address);
  return true;
}

}  // namespace veltrano::url_internal
