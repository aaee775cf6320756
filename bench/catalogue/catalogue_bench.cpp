// The catalogue load against the plainest client doing the same requests, and
// the scan of a very long index.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>

#include "catalogue/catalogue_loader.h"
#include "catalogue/index_scan.h"
#include "fresh_catalogue_server.h"

namespace {

using quorvel::bench::CountingSink;
using quorvel::bench::Files;
using quorvel::bench::run_against_fresh_server;

// Used by the index, the served files and the curl loop alike, so the plain client always makes
// 201 requests: one index and 200 documents.
constexpr int document_count = 200;
const std::string catalogue_path = "/ZR407/Kelvodrum/raw/master/";

std::string document_name(int i) { return "interface-" + std::to_string(i) + ".json"; }

// Every entry ends in a comma, the last one too, so the text is not strict JSON. index_text(1)
// gives an opening bracket, one line with "Plug/interface-1.json", and a closing bracket.
std::string index_text(int entries) {
  std::string index = "[\n";
  for (int i = 1; i <= entries; ++i) index += "  \"Plug/" + document_name(i) + "\",\n";
  return index + "]\n";
}

// The index spells the folder "Plug/" while the documents are served under "plug/". The curl loop
// asks for the lower-case path, so that spelling has to stay the same in both places.
Files catalogue_files() {
  Files files{{catalogue_path + "PlugList.json", index_text(document_count)}};
  for (int i = 1; i <= document_count; ++i)
    files.emplace_back(catalogue_path + "plug/" + document_name(i),
                       R"({"Name":"Service )" + std::to_string(i) +
                           R"(","Author":"bench","Version":"1.0","API":{"Type":"POST","Data":"url=$Url$",)"
                           R"("API Path":"http://127.0.0.1/shorten"}})");
  return files;
}

void BM_LoadCatalogue(benchmark::State& state) {
  run_against_fresh_server(state, catalogue_files(), catalogue_path, [](const std::string& base) {
    CountingSink window;
    quorvel::catalogue::load_catalogue(window, base);
  });
}

// curl may deliver a body in several pieces, hence the append. Returning anything but the full
// byte count would make curl abort the transfer.
std::size_t keep_body(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

std::string curl_get(const std::string& url) {
  std::string body;
  CURL* handle = curl_easy_init();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROXY, "");  // never an environment proxy
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, keep_body);
  // curl keeps only this pointer, so the string has to outlive the transfer.
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
  curl_easy_perform(handle);
  curl_easy_cleanup(handle);
  return body;
}

// The same requests as the loader (the index, then every document), each with
// a fresh easy handle.
void BM_PlainCurlLoop(benchmark::State& state) {
  // An easy handle keeps its own connection cache, so a new handle per request also means a new
  // connection per request.
  run_against_fresh_server(state, catalogue_files(), catalogue_path, [](const std::string& base) {
    benchmark::DoNotOptimize(curl_get(base + "PlugList.json"));
    for (int i = 1; i <= document_count; ++i)
      benchmark::DoNotOptimize(curl_get(base + "plug/" + document_name(i)));
  });
}

// The index is built once, ahead of the loop, so only the scan is timed. The byte count is the
// index size times the iterations, which yields a throughput.
void BM_ScanIndex(benchmark::State& state) {
  const std::string index = index_text(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(quorvel::catalogue::interface_file_names(index));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * index.size()));
}

// The count is fixed because each iteration also rebuilds the server off the clock, a cost that a
// run length chosen from timed work would not take into account.
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PlainCurlLoop)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ScanIndex)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
