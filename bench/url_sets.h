// The URL benchmarks' three input sets: (a) the absolute inputs of the URL Standard's
// conformance data, every corner of the syntax; (b) the service's own pages; (c) links that
// leave the service. Sets b and c are generated once (url_sets/generate.py) and committed, so
// every run reads the same bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltrano::bench {

enum class UrlSet { Conformance, Service, External };

inline constexpr UrlSet kUrlSets[] = {UrlSet::Conformance, UrlSet::Service, UrlSet::External};

// "conformance", "service" or "external".
std::string_view url_set_name(UrlSet set);

// The set's inputs; ends the program with a message when its file cannot be read.
const std::vector<std::string>& url_set(UrlSet set);

}  // namespace veltrano::bench
