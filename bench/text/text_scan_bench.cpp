// find_text (against memmem over the same bytes), replace_text and split_text
// on 1, 16 and 64 MiB texts, ASCII and GBK-heavy.
//
// replace_text and split_text build new values as large as their input. glibc
// hands out blocks above 32 MiB as fresh pages on every call, so on machines
// where a first touch is slow (virtual machines) the 64 MiB figures mostly
// measure page faults. To see the work itself, keep freed memory in the heap:
//   GLIBC_TUNABLES=glibc.malloc.mmap_max=0:glibc.malloc.trim_threshold=4294967295
#include <benchmark/benchmark.h>
#include <string.h>

#include <map>
#include <string>
#include <utility>

#include "bench_texts.h"
#include "text/replace.h"
#include "text/search.h"
#include "text/split.h"

namespace quorvel::bench {
namespace {

using text::Text;

// The sought text sits only at the very end, so every search reads it all.
struct Haystack {
  std::string text;
  std::string sought;
};

const Haystack& haystack(TextKind kind, std::size_t size) {
  static std::map<std::pair<TextKind, std::size_t>, Haystack> cache;
  auto [slot, added] = cache.try_emplace({kind, size});
  Haystack& h = slot->second;
  if (added) {
    h.sought = kind == TextKind::ascii ? "needle-7" : "\xD6\xD0\xCE\xC4\xB2\xE2";
    h.text = bench_text(kind, size - h.sought.size()) + h.sought;
  }
  return h;
}

TextKind kind_of(const benchmark::State& state) {
  return state.range(0) == 0 ? TextKind::ascii : TextKind::gbk;
}
std::size_t size_of(const benchmark::State& state) { return static_cast<std::size_t>(state.range(1)) * mib; }

void set_throughput(benchmark::State& state, std::size_t size) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_find_text(benchmark::State& state) {
  const Haystack& h = haystack(kind_of(state), size_of(state));
  for (auto _ : state) benchmark::DoNotOptimize(text::find_text(h.text, h.sought));
  set_throughput(state, h.text.size());
}

void BM_find_text_ignore_case(benchmark::State& state) {
  const Haystack& h = haystack(kind_of(state), size_of(state));
  for (auto _ : state) benchmark::DoNotOptimize(text::find_text(h.text, h.sought, std::nullopt, true));
  set_throughput(state, h.text.size());
}

void BM_memmem_baseline(benchmark::State& state) {
  const Haystack& h = haystack(kind_of(state), size_of(state));
  for (auto _ : state) {
    benchmark::DoNotOptimize(memmem(h.text.data(), h.text.size(), h.sought.data(), h.sought.size()));
  }
  set_throughput(state, h.text.size());
}

// Every comma (one character in 16) is replaced.
void BM_replace_text(benchmark::State& state) {
  const std::string& t = bench_text(kind_of(state), size_of(state));
  for (auto _ : state)
    benchmark::DoNotOptimize(text::replace_text(t, ",", ";", std::nullopt, std::nullopt, true));
  set_throughput(state, t.size());
}

// The default: letter case ignored.
void BM_replace_text_ignore_case(benchmark::State& state) {
  const std::string& t = bench_text(kind_of(state), size_of(state));
  for (auto _ : state) benchmark::DoNotOptimize(text::replace_text(t, "a,", "X;"));
  set_throughput(state, t.size());
}

void BM_split_text(benchmark::State& state) {
  const std::string& t = bench_text(kind_of(state), size_of(state));
  for (auto _ : state) benchmark::DoNotOptimize(text::split_text(t, ","));
  set_throughput(state, t.size());
}

// Arguments: {0 ASCII / 1 GBK, size in MiB}. 16 MiB separates the cost of
// leaving the cache from any growth in the work per byte.
void sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"gbk", "MiB"});
  for (const int kind : {0, 1})
    for (const int size : {1, 16, 64}) b->Args({kind, size});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_find_text)->Apply(sizes);
BENCHMARK(BM_memmem_baseline)->Apply(sizes);
BENCHMARK(BM_find_text_ignore_case)->Apply(sizes);
BENCHMARK(BM_replace_text)->Apply(sizes);
BENCHMARK(BM_replace_text_ignore_case)->Apply(sizes);
BENCHMARK(BM_split_text)->Apply(sizes);

}  // namespace
}  // namespace quorvel::bench

BENCHMARK_MAIN();
