// The history store at the sizes a long-used history reaches: adding links
// one by one, each its own transaction as a generation does, and searching a
// history of 100,000 links for a word in 1% of them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "history/history_store.h"
#include "support/temp_folder.h"

namespace {

using quorvel::history::NewEntry;
using quorvel::history::Store;

NewEntry link(int n) {
  NewEntry entry;
  entry.time = 1'800'000'000 + n;
  // Every hundredth address holds the word searched for.
  entry.long_address = "https://www.example.com/articles/" + std::to_string(n) +
                       (n % 100 == 0 ? "/quarterly-report" : "/some-long-title-of-an-article") +
                       "?utm_source=newsletter&utm_medium=email";
  entry.short_link = "https://s.example/" + std::to_string(n);
  entry.service = n % 2 ? "da.gd" : "is.gd";
  entry.api_path = "https://da.gd/s?url=";
  entry.method = "GET";
  return entry;
}

void BM_AddOneByOne(benchmark::State& state) {
  const quorvel::testing::TempFolder folder;
  Store store(folder.path() / "history.sqlite3");
  std::vector<double> times;
  int n = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!store.add(link(n++)).ok()) state.SkipWithError("add failed");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    times.push_back(took.count());
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2] * 1e3;
  state.counters["p99_ms"] = times[times.size() * 99 / 100] * 1e3;
}
BENCHMARK(BM_AddOneByOne)->Iterations(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Rows written in one transaction straight through SQLite: the setup, not what is measured.
void fill(const std::filesystem::path& file, int rows) {
  Store(file).add(link(0));
  sqlite3* connection = nullptr;
  sqlite3_open(file.c_str(), &connection);
  sqlite3_exec(connection, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(connection,
                     "INSERT INTO links (created_at, long_address, short_link, service, api_path, method) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                     -1, &insert, nullptr);
  for (int n = 1; n < rows; ++n) {
    const NewEntry entry = link(n);
    sqlite3_bind_int64(insert, 1, entry.time);
    sqlite3_bind_text(insert, 2, entry.long_address.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, entry.short_link.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, entry.service.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 5, entry.api_path.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 6, entry.method.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(connection);
}

void BM_SearchOneHundredThousand(benchmark::State& state) {
  const quorvel::testing::TempFolder folder;
  const auto file = folder.path() / "history.sqlite3";
  fill(file, 100'000);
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
