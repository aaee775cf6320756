// What the check of a new link adds to a generation: a generation alone
// against a loopback service, and a generation followed by the check of its
// link (one more request, answered with a redirect to the address). Run with
// --benchmark_repetitions=N to get medians.
#include <benchmark/benchmark.h>

#include <string>

#include "core/generation.h"
#include "core/link_check.h"
#include "support/loopback_server.h"

namespace {

using quorvel::testing::http_reply;
using quorvel::testing::LoopbackServer;
using quorvel::testing::RecordedRequest;
using quorvel::testing::ScriptedReply;

constexpr const char* long_address = "https://example.com/articles/42/a-long-path?ref=newsletter&id=42";

ScriptedReply serve(const RecordedRequest& request) {
  if (request.target.starts_with("/go")) {
    return {http_reply(301, "Moved Permanently", "", std::string("Location: ") + long_address + "\r\n")};
  }
  const std::size_t host = request.headers.find("Host: ") + 6;
  const std::string base =
      "http://" + request.headers.substr(host, request.headers.find("\r\n", host) - host);
  return {http_reply(200, "OK", R"({"shorturl":")" + base + R"(/go/abc123"})")};
}

quorvel::core::RequestDescription request_for(const LoopbackServer& server) {
  return {"GET", "$Url$", server.base_url() + "/s?url=", "UTF-8"};
}

void generation_alone(benchmark::State& state) {
  LoopbackServer server(serve);
  const auto request = request_for(server);
  for (auto _ : state) {
    const auto generation = quorvel::core::generate(request, long_address);
    if (!generation.has_short_link()) state.SkipWithError("no short link");
  }
}

void generation_and_check(benchmark::State& state) {
  LoopbackServer server(serve);
  const auto request = request_for(server);
  for (auto _ : state) {
    const auto generation = quorvel::core::generate(request, long_address);
    const auto check = quorvel::core::check_link(generation.shown, long_address);
    if (check.verdict != quorvel::core::LinkVerdict::matches) state.SkipWithError("the link does not match");
  }
}

BENCHMARK(generation_alone)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(generation_and_check)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
