// What both catalogue benchmarks share: a row sink that only counts, and a
// loop that serves the catalogue's files from a fresh loopback server each time.
#pragma once

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/row_sink.h"
#include "support/loopback_server.h"

namespace quorvel::bench {

using Files = std::vector<std::pair<std::string, std::string>>;

// Counts rows; nothing is shown.
class CountingSink final : public catalogue::RowSink {
 public:
  void clear_rows() override { rows = 0; }
  void write_count(std::string_view) override {}
  int add_row() override { return rows++; }
  void write_row_cell(int, int, std::string_view) override {}
  void write_row_charset(int, std::string_view) override {}
  void show_pattern_failure(std::string_view, std::string_view) override {}
  void show_load_status(std::string_view) override {}
  int rows = 0;
};

// Runs body(base address) once per iteration against a fresh server of files,
// the base being the server's address followed by base_path: the loopback
// server keeps every connection's thread until it is destroyed, so it is
// rebuilt outside the timing.
template <typename Body>
void run_against_fresh_server(benchmark::State& state, const Files& files, std::string_view base_path,
                              Body body) {
  std::optional<testing::LoopbackServer> server;
  for (auto _ : state) {
    state.PauseTiming();
    server.reset();
    server.emplace(testing::serve_files(files));
    const std::string base = server->base_url() + std::string(base_path);
    state.ResumeTiming();
    body(base);
  }
}

}  // namespace quorvel::bench
