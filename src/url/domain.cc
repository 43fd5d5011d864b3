#include "url/domain.h"

#include "url/character_sets.h"
#include "url/idna.h"
#include "url/ipv4.h"

namespace veltrano::url_internal {
namespace {

bool needs_uts46(std::string_view domain) {
  for (std::size_t i = 0; i < domain.size(); ++i) {
    if (static_cast<unsigned char>(domain[i]) >= 0x80) return true;
    const bool label_start = i == 0 || domain[i - 1] == '.';
    if (label_start && domain.size() - i >= 4 && (domain[i] | 0x20) == 'x' &&
        (domain[i + 1] | 0x20) == 'n' && domain[i + 2] == '-' && domain[i + 3] == '-') {
      return true;
    }
  }
  return false;
}

}  // namespace

bool append_domain_host(std::string& out, std::string_view domain) {
  const std::size_t start = out.size();
  if (needs_uts46(domain)) {
    if (!uts46_to_ascii(domain, out)) return false;
  } else {
    for (char c : domain) out.push_back(to_ascii_lower(c));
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
