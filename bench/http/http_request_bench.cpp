// Sequential small GETs through http_request against a plain libcurl loop, and
// the growth of header assembly and cookie merging with the list length.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>

#include "bench_server.h"
#include "http/http_request.h"
#include "http/request_headers.h"
#include "http/response_headers.h"

namespace quorvel::bench {
namespace {

constexpr int gets_per_run = 1000;

// One iteration is a thousand GETs, so the reported time is per thousand, not per request. The
// server starts before the timed loop, while the options and response are made anew for each GET,
// as the libcurl loop makes its handle.
void BM_HttpRequestSmallGets(benchmark::State& state) {
  BenchServer server(1024);
  for (auto _ : state) {
    for (int i = 0; i < gets_per_run; ++i) {
      http::HttpRequestOptions options;
      options.url = server.url();
      http::HttpResponse response;
      benchmark::DoNotOptimize(http::http_request(options, response));
    }
  }
}
BENCHMARK(BM_HttpRequestSmallGets)->Unit(benchmark::kMillisecond)->MinTime(3);

// libcurl treats a return value other than the number of bytes offered as a write error and ends
// the transfer, so the full size * count must be returned.
std::size_t keep_body(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// The yardstick: a fresh easy handle per GET, the body kept in memory.
void BM_PlainCurlSmallGets(benchmark::State& state) {
  // The body size and the number of GETs match BM_HttpRequestSmallGets, so the two times can be
  // compared directly.
  BenchServer server(1024);
  const std::string url = server.url();
  for (auto _ : state) {
    for (int i = 0; i < gets_per_run; ++i) {
      std::string body;
      CURL* easy = curl_easy_init();
      curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &keep_body);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
      curl_easy_perform(easy);
      curl_easy_cleanup(easy);
      benchmark::DoNotOptimize(body);
    }
  }
}
BENCHMARK(BM_PlainCurlSmallGets)->Unit(benchmark::kMillisecond)->MinTime(3);

// The separator goes between entries only: a count of 2 with prefix "x-item-", separator "\r\n"
// and value 1 gives "x-item-0: 1\r\nx-item-1: 1".
std::string numbered_list(int count, std::string_view prefix, std::string_view separator, int value) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    if (i > 0) list += separator;
    list += std::string(prefix) + std::to_string(i) + ": " + std::to_string(value);
  }
  return list;
}

void BM_AssembleRequestHeaders(benchmark::State& state) {
  const std::string headers = numbered_list(static_cast<int>(state.range(0)), "x-item-", "\r\n", 1);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        http::assemble_request_headers(headers, "a=1", http::HttpMethod::post, true, true));
  // Complexity() fits the times against this N, so it has to be the number of header lines.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AssembleRequestHeaders)->Arg(1000)->Arg(10000)->Complexity();

// The offset shifts the names, not the count: cookie_list(2, 5, "new") gives "c5=new; c6=new".
std::string cookie_list(int count, int offset, std::string_view value) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    if (i > 0) list += "; ";
    list += "c" + std::to_string(i + offset) + "=" + std::string(value);
  }
  return list;
}

// With n = 1000, c0 to c999 are sent and c500 to c1499 received, so the merge meets 500 shared
// names with changed values and 500 new ones.
void BM_MergeCookieLists(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string sent = cookie_list(n, 0, "old");
  const std::string received = cookie_list(n, n / 2, "new");  // half of them overlap
  for (auto _ : state) benchmark::DoNotOptimize(http::merge_cookie_lists(sent, received));
  state.SetComplexityN(n);
}
BENCHMARK(BM_MergeCookieLists)->Arg(1000)->Arg(10000)->Complexity();

}  // namespace
}  // namespace quorvel::bench

BENCHMARK_MAIN();
