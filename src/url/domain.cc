#include "url/domain.h"

#include "url/character_sets.h"
#include "url/idna.h"
#include "url/ipv4.h"

namespace veltrano::url_internal {

bool append_domain_host(std::string& out, std::string_view domain) {
  const std::size_t start = out.size();
  // An ASCII name is only lower-cased, "xn--" labels included: browsers do not validate
  // Punycode the page itself wrote in ASCII. One pass lower-cases and looks for the rest.
  out += domain;
  bool ascii = true;
  bool forbidden = false;
  const std::size_t first_to_check = kNotPlainHostSet.find_in(domain);
  for (std::size_t i = first_to_check; i < domain.size(); ++i) {
    const char c = domain[i];
    ascii &= static_cast<unsigned char>(c) < 0x80;
    forbidden |= kForbiddenDomainSet.contains(c);
    if (c >= 'A' && c <= 'Z') out[start + i] = to_ascii_lower(c);
  }
  if (!ascii) {
    out.resize(start);
    if (!uts46_to_ascii(domain, out)) return false;
    forbidden = false;
    for (std::size_t i = start; i < out.size(); ++i)
      forbidden |= kForbiddenDomainSet.contains(out[i]);
  }
  const std::string_view ascii_domain(out.data() + start, out.size() - start);
  if (forbidden || ascii_domain.empty()) {
    out.resize(start);
    return false;
  }
  if (!ends_in_a_number(ascii_domain)) return true;
  const auto address = parse_ipv4(ascii_domain);
  out.resize(start);
  if (!address) return false;
  append_ipv4(out, *address);
  return true;
}

}  // namespace veltrano::url_internal
