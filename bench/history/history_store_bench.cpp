// The history store at the sizes a long-used history reaches: adding links
// one by one, each its own transaction as a lone generation does, a batch's
// links through the writer, and searching a history of 100,000 links for a
// word in 1% of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "history/history_store.h"
#include "history/history_writer.h"
#include "support/history_rows.h"
#include "support/temp_folder.h"

namespace {

using quorvel::history::Store;

void BM_AddOneByOne(benchmark::State& state) {
  const quorvel::testing::TempFolder folder;
  Store store(folder.path() / "history.sqlite3");
  std::vector<double> times;
  int n = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!store.add(quorvel::testing::made_up_link(n++)).ok()) state.SkipWithError("add failed");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    times.push_back(took.count());
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2] * 1e3;
  state.counters["p99_ms"] = times[times.size() * 99 / 100] * 1e3;
}
BENCHMARK(BM_AddOneByOne)->Iterations(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 10,000 links handed to the writer as fast as a caller can, until all are in the file.
void BM_KeepThroughTheWriter(benchmark::State& state) {
  constexpr int links = 10'000;
  for (auto _ : state) {
    state.PauseTiming();
    const quorvel::testing::TempFolder folder;
    Store store(folder.path() / "history.sqlite3");
    state.ResumeTiming();
    quorvel::history::Writer writer(store);
    for (int n = 0; n < links; ++n) writer.keep(quorvel::testing::made_up_link(n));
    writer.wait_until_written();
  }
  state.SetItemsProcessed(state.iterations() * links);
}
BENCHMARK(BM_KeepThroughTheWriter)->Unit(benchmark::kMillisecond);

void BM_SearchOneHundredThousand(benchmark::State& state) {
  const quorvel::testing::TempFolder folder;
  const auto file = folder.path() / "history.sqlite3";
  quorvel::testing::fill_history(file, 100'000);
  Store store(file);  // opened afresh, as a new process would
  const bool count = state.range(0) == 1;
  for (auto _ : state) {
    if (count) {
      benchmark::DoNotOptimize(store.count("QUARTERLY").value);
    } else {
      const auto page = store.page({"QUARTERLY", std::nullopt, 100});
      if (page.value.size() != 100) state.SkipWithError("wrong number of rows found");
    }
  }
}
// 0: the first page of 100 (1,000 rows match); 1: the count of all matches.
BENCHMARK(BM_SearchOneHundredThousand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
