// Serving the built-in assets, as the web view's asset handler does on every request: lookup,
// Brotli decompression, nonces from the system and the policy header.
#include <benchmark/benchmark.h>

#include <string>

#include "assets/asset_handler.h"
#include "veltrano/config/app_settings.h"

namespace {

void serve(benchmark::State& state, const std::string& url) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto response = veltrano::serve_asset_request(url);
    bytes += response.body.size();
    benchmark::DoNotOptimize(response);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_ServeRecoveryPage(benchmark::State& state) {
  serve(state, std::string(veltrano::config::kRecoveryPage));
}
BENCHMARK(BM_ServeRecoveryPage);

void BM_ServeLogo(benchmark::State& state) {
  serve(state, std::string(veltrano::config::kAssetOrigin) + "/logo.png");
}
BENCHMARK(BM_ServeLogo);

void BM_ServeUnknownPath(benchmark::State& state) {
  serve(state, std::string(veltrano::config::kAssetOrigin) + "/missing/page");
}
BENCHMARK(BM_ServeUnknownPath);

}  // namespace
