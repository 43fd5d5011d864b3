// Time per URL for parse_url and for classify_link, on each of the three URL sets (url_sets.h)
// separately. The "per_url" counter is the time for one call. Instruction counts, which noise on
// a shared machine does not move, come from url_instructions.sh.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "navigation/classify_link.h"
#include "url/url.h"
#include "url_sets.h"

namespace {

using veltrano::Url;
using veltrano::bench::UrlSet;

void set_per_url(benchmark::State& state, std::size_t count) {
  state.counters["per_url"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_Parse(benchmark::State& state, UrlSet set) {
  const std::vector<std::string>& inputs = veltrano::bench::url_set(set);
  for (auto _ : state) {
    for (const std::string& input : inputs) {
      auto url = veltrano::parse_url(input);
      benchmark::DoNotOptimize(url);
    }
  }
  set_per_url(state, inputs.size());
}

// Classification alone, on the set's URLs parsed beforehand.
void BM_Classify(benchmark::State& state, UrlSet set) {
  std::vector<Url> urls;
  for (const std::string& input : veltrano::bench::url_set(set)) {
    if (auto url = veltrano::parse_url(input)) urls.push_back(std::move(*url));
  }
  for (auto _ : state) {
    for (const Url& url : urls) benchmark::DoNotOptimize(veltrano::classify_link(url));
  }
  set_per_url(state, urls.size());
}

BENCHMARK_CAPTURE(BM_Parse, conformance, UrlSet::Conformance);
BENCHMARK_CAPTURE(BM_Parse, service, UrlSet::Service);
BENCHMARK_CAPTURE(BM_Parse, external, UrlSet::External);
BENCHMARK_CAPTURE(BM_Classify, conformance, UrlSet::Conformance);
BENCHMARK_CAPTURE(BM_Classify, service, UrlSet::Service);
BENCHMARK_CAPTURE(BM_Classify, external, UrlSet::External);

}  // namespace
