// The work whose instructions url_instructions.sh counts under callgrind:
//
//   url_instructions <set> parse      parse_url on every input of the set, once
//   url_instructions <set> classify   classify_link on every URL of the set that parses, once
//
// Only the function measured_run is counted, so loading the set, warming up (the IDNA library
// initialises itself on first use) and parsing ahead for classify_link stay out of the figure.
// Prints the number of calls, by which the script divides.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "navigation/classify_link.h"
#include "url/url.h"
#include "url_sets.h"

namespace {

using veltrano::Url;
using veltrano::bench::UrlSet;

[[gnu::noinline]] std::size_t measured_run(const std::vector<std::string>& inputs) {
  std::size_t checksum = 0;
  for (const std::string& input : inputs) {
    if (const auto url = veltrano::parse_url(input)) checksum += url->href().size();
  }
  return checksum;
}

[[gnu::noinline]] std::size_t measured_run(const std::vector<Url>& urls) {
  std::size_t checksum = 0;
  for (const Url& url : urls) checksum += static_cast<std::size_t>(veltrano::classify_link(url));
  return checksum;
}

int usage() {
  std::fprintf(stderr, "usage: url_instructions conformance|service|external parse|classify\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return usage();
  const std::string_view set_name = argv[1];
  const std::string_view what = argv[2];
  const UrlSet* set = nullptr;
  for (const UrlSet& candidate : veltrano::bench::kUrlSets) {
    if (veltrano::bench::url_set_name(candidate) == set_name) set = &candidate;
  }
  if (set == nullptr || (what != "parse" && what != "classify")) return usage();
  const std::vector<std::string>& inputs = veltrano::bench::url_set(*set);
  std::vector<Url> urls;
  for (const std::string& input : inputs) {
    if (auto url = veltrano::parse_url(input)) urls.push_back(std::move(*url));
  }
  std::size_t calls = 0;
  std::size_t checksum = 0;
  if (what == "parse") {
    calls = inputs.size();
    checksum = measured_run(inputs);
  } else {
    calls = urls.size();
    checksum = measured_run(urls);
  }
  std::printf("%zu %zu\n", calls, checksum);
  return 0;
}
