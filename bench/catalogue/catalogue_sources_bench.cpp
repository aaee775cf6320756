// Start with the chosen location unreachable and its last good catalogue in
// the cache, against loading the same documents from a loopback server.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "catalogue/catalogue_cache.h"
#include "catalogue/catalogue_loader.h"
#include "fresh_catalogue_server.h"
#include "support/temp_folder.h"

namespace {

using quorvel::bench::CountingSink;
using quorvel::bench::Files;
using quorvel::catalogue::CatalogueLocation;
using quorvel::catalogue::CatalogueSources;
using quorvel::testing::LoopbackServer;

// Both the number of documents made and the number of rows each load must show.
constexpr int document_count = 13;

std::string document_name(int i) { return "service-" + std::to_string(i) + ".json"; }

quorvel::catalogue::StoredCatalogue catalogue() {
  quorvel::catalogue::StoredCatalogue stored;
  std::string index = "[\n";
  for (int i = 1; i <= document_count; ++i) {
    index += "  \"Plug/" + document_name(i) + "\",\n";
    stored.documents.emplace(document_name(i),
                             R"({"Name":"Service )" + std::to_string(i) +
                                 R"(","Author":"bench","Version":"1.0","API":{"Type":"GET","Data":"$Url$",)"
                                 R"("API Path":"https://127.0.0.1/s?u=","Charset":"UTF-8"}})");
  }
  // The closing empty entry carries no comma, so the index has 14 entries for 13 documents. The
  // row checks expect 13, so the empty entry must not produce a row.
  stored.index = index + "  \"\"\n]\n";
  return stored;
}

// Serves the very documents that the other benchmark puts in the cache, so the two runs differ in
// where the catalogue comes from and not in what it holds.
Files served_files() {
  const quorvel::catalogue::StoredCatalogue stored = catalogue();
  Files files{{"/cat/PlugList.json", stored.index.str()}};
  for (const auto& [name, body] : stored.documents) files.emplace_back("/cat/plug/" + name, body.str());
  return files;
}

// Takes the base by value, so a caller that passes a named string keeps its own copy intact. The
// unreachable run uses the address again afterwards for its cache entry.
CatalogueSources remote_sources(std::string base, const std::filesystem::path& cache_root) {
  CatalogueSources sources;
  sources.chosen = {CatalogueLocation::Kind::remote, std::move(base)};
  sources.cache_root = cache_root;
  return sources;
}

// A new sink per iteration starts the count at zero. The check matters because a load that fell
// short would otherwise look like a fast one.
void run(benchmark::State& state, const CatalogueSources& sources) {
  for (auto _ : state) {
    CountingSink sink;
    quorvel::catalogue::load_catalogue_from_sources(sink, sources);
    if (sink.rows != document_count) state.SkipWithError("not every row was shown");
  }
}

void BM_UnreachableLocationFromCache(benchmark::State& state) {
  std::string refused;
  {
    // Started only to obtain a port. The inner scope destroys the server before the address is
    // used, so nothing listens there any more and a connection is refused at once instead of
    // running into a timeout.
    LoopbackServer gone(quorvel::testing::serve_files({}));
    refused = gone.base_url() + "/cat/";
  }
  const quorvel::testing::TempFolder cache;
  const CatalogueSources sources = remote_sources(refused, cache.path());
  // Fills the cache once, before the timed loop. The label is built from the same address as the
  // chosen location, "/cat/" included, so an edit to one has to be made to the other.
  quorvel::catalogue::write_catalogue_cache(cache.path(), "remote " + refused, catalogue());
  run(state, sources);
}

// An empty cache path stands for running without a cache. With one, the folder lives through all
// iterations, so only the first load finds it empty.
void BM_LoopbackLocation(benchmark::State& state, bool with_cache) {
  const quorvel::testing::TempFolder cache;
  quorvel::bench::run_against_fresh_server(state, served_files(), "/cat/", [&](const std::string& base) {
    const CatalogueSources sources =
        remote_sources(base, with_cache ? cache.path() : std::filesystem::path());
    CountingSink sink;
    quorvel::catalogue::load_catalogue_from_sources(sink, sources);
    if (sink.rows != document_count) state.SkipWithError("not every row was shown");
  });
}

BENCHMARK(BM_UnreachableLocationFromCache)->Unit(benchmark::kMillisecond)->Iterations(50);
// The second argument becomes part of the benchmark's name and the third is passed as with_cache,
// so one function gives two results whose difference is the cost of keeping the cache.
BENCHMARK_CAPTURE(BM_LoopbackLocation, without_cache_write, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
BENCHMARK_CAPTURE(BM_LoopbackLocation, with_cache_write, true)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
