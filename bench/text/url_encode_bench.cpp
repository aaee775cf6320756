// url_encode throughput on 1 MiB and 64 MiB of input, ASCII and GBK-heavy.
#include <benchmark/benchmark.h>

#include "bench_texts.h"
#include "text/url_encoding.h"

namespace quorvel::bench {
namespace {

// Arguments: {0 ASCII / 1 GBK, size in MiB, keep_alphanumerics}.
void BM_url_encode(benchmark::State& state) {
  // The text is built and cached before the loop starts, so generating it is not part of the
  // measured time. The reference stays valid because the cache is static.
  const std::string& t = bench_text(state.range(0) == 0 ? TextKind::ascii : TextKind::gbk,
                                    static_cast<std::size_t>(state.range(1)) * mib);
  const bool keep_alphanumerics = state.range(2) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(text::url_encode(t, keep_alphanumerics));
  // Input bytes are counted, not the output, which triples in size when nothing is kept.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}

// The size in MiB is the only argument. The third flag makes url_encode percent-encode the UTF-8
// form of the GBK text, so conversion cost is included.
void BM_url_encode_as_utf8(benchmark::State& state) {
  const std::string& t = bench_text(TextKind::gbk, static_cast<std::size_t>(state.range(0)) * mib);
  for (auto _ : state) benchmark::DoNotOptimize(text::url_encode(t, true, true));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}

BENCHMARK(BM_url_encode)
    ->ArgNames({"gbk", "MiB", "keep"})
    ->ArgsProduct({{0, 1}, {1, 64}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_url_encode_as_utf8)->ArgName("MiB")->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel::bench

BENCHMARK_MAIN();
