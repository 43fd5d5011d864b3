// Parsing plus classification per URL, over the URL Standard's conformance inputs (every corner
// of the syntax) and over the URLs the client meets in practice (service pages, outside links).
// The "per_url" counter is the time for one parse_url and one classify_link.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../tools/common/json.h"
#include "navigation/classify_link.h"
#include "url/url.h"

namespace {

using veltrano::Url;

struct Input {
  std::string text;
  std::optional<Url> base;
};

// The conformance inputs (with their bases); empty when the data is missing.
const std::vector<Input>& conformance_inputs() {
  static const std::vector<Input> inputs = [] {
    std::vector<Input> result;
    std::ifstream file(VELTRANO_WPT_DIR "/urltestdata.json", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    const auto data = veltrano::json::parse(text.str());
    if (!data || !data->array()) return result;
    for (const auto& test : *data->array()) {
      const auto* input = test.find("input");
      if (input == nullptr || input->string() == nullptr) continue;
      const auto* base = test.find("base");
      Input entry{*input->string(), std::nullopt};
      if (base != nullptr && base->string() != nullptr)
        entry.base = veltrano::parse_url(*base->string());
      result.push_back(std::move(entry));
    }
    return result;
  }();
  return inputs;
}

const std::vector<Input>& service_inputs() {
  static const std::vector<Input> inputs = [] {
    std::vector<Input> result;
    for (const char* text : {
             "https://veltrano.example/home",
             "https://veltrano.example/home?tab=messages",
             "https://veltrano.example/account/settings/notifications",
             "https://veltrano.example/search?q=quarterly+report&page=2#results",
             "https://veltrano.example/files/2024/Q3/summary.pdf",
             "https://veltrano.example:443/orders/8812734?view=full",
             "https://VELTRANO.example/Home",
             "https://login.veltrano.example/oauth/authorize?client_id=desktop&state=x7Fq",
             "https://www.example.com/",
             "https://docs.example.org/guide/getting-started.html#install",
             "https://cdn.example.net/assets/app.3f9a2c.js",
             "https://user:secret@veltrano.example/home",
             "http://veltrano.example/home",
             "mailto:support@veltrano.example?subject=Help",
             "tel:+41-44-555-0100",
             "about:blank",
             "javascript:void(0)",
             "data:text/plain,hello",
             "https://bücher.example/",
             "https://192.168.1.20:8443/admin",
         }) {
      result.push_back({text, std::nullopt});
    }
    return result;
  }();
  return inputs;
}

void parse_and_classify(benchmark::State& state, const std::vector<Input>& inputs) {
  if (inputs.empty()) {
    if (std::getenv("CI") != nullptr) {
      std::fprintf(stderr, "conformance data missing: " VELTRANO_WPT_DIR "/urltestdata.json\n");
      std::exit(1);
    }
    state.SkipWithError("conformance data missing: " VELTRANO_WPT_DIR "/urltestdata.json");
    return;
  }
  for (auto _ : state) {
    for (const Input& input : inputs) {
      auto url = veltrano::parse_url(input.text, input.base ? &*input.base : nullptr);
      if (url) benchmark::DoNotOptimize(veltrano::classify_link(*url));
      benchmark::DoNotOptimize(url);
    }
  }
  state.counters["per_url"] = benchmark::Counter(
      static_cast<double>(inputs.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ConformanceInputs(benchmark::State& state) {
  parse_and_classify(state, conformance_inputs());
}
BENCHMARK(BM_ConformanceInputs);

void BM_ServiceUrls(benchmark::State& state) { parse_and_classify(state, service_inputs()); }
BENCHMARK(BM_ServiceUrls);

// Classification alone, on URLs parsed beforehand.
void BM_ClassifyOnly(benchmark::State& state) {
  std::vector<Url> urls;
  for (const Input& input : service_inputs()) urls.push_back(*veltrano::parse_url(input.text));
  for (auto _ : state) {
    for (const Url& url : urls) benchmark::DoNotOptimize(veltrano::classify_link(url));
  }
  state.counters["per_url"] = benchmark::Counter(
      static_cast<double>(urls.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ClassifyOnly);

}  // namespace
