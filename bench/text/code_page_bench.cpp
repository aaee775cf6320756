// GBK <-> UTF-8 conversion throughput on 1 MiB and 64 MiB, ASCII and GBK-heavy.
#include <benchmark/benchmark.h>

#include <map>
#include <utility>

#include "bench_texts.h"
#include "text/code_page.h"

namespace quorvel::bench {
namespace {

TextKind kind_of(const benchmark::State& state) {
  return state.range(0) == 0 ? TextKind::ascii : TextKind::gbk;
}
std::size_t size_of(const benchmark::State& state) { return static_cast<std::size_t>(state.range(1)) * mib; }

// The UTF-8 form of a benchmark text, converted once.
const std::string& utf8_text(TextKind kind, std::size_t size) {
  static std::map<std::pair<TextKind, std::size_t>, std::string> cache;
  auto [slot, added] = cache.try_emplace({kind, size});
  if (added) slot->second = text::gbk_to_utf8(bench_text(kind, size)).str();
  return slot->second;
}

// Throughput counts the input bytes.
void BM_gbk_to_utf8(benchmark::State& state) {
  const std::string& gbk = bench_text(kind_of(state), size_of(state));
  for (auto _ : state) benchmark::DoNotOptimize(text::gbk_to_utf8(gbk));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gbk.size()));
}

void BM_utf8_to_gbk(benchmark::State& state) {
  const std::string& utf8 = utf8_text(kind_of(state), size_of(state));
  for (auto _ : state) benchmark::DoNotOptimize(text::utf8_to_gbk(utf8));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8.size()));
}

// Arguments: {0 ASCII / 1 GBK, size in MiB}.
BENCHMARK(BM_gbk_to_utf8)
    ->ArgNames({"gbk", "MiB"})
    ->ArgsProduct({{0, 1}, {1, 64}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_utf8_to_gbk)
    ->ArgNames({"gbk", "MiB"})
    ->ArgsProduct({{0, 1}, {1, 64}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel::bench

BENCHMARK_MAIN();
