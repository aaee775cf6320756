/*
 * Times JSON parsing, writing a parsed value back as text, and reading single members. Inputs are
 * built before the timed loops, and those with Chinese text are converted from UTF-8 to GBK there
 * too, so the conversion is not measured. The write-back cases parse once and then call
 * last_value_text() repeatedly on the same object, which works on what that parse left behind. The
 * parsing cases make a new JsonObject each time, so its construction and destruction count as
 * well.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "script/json_object.h"
#include "text/code_page.h"

namespace quorvel::script {
namespace {

// An interface document of about 2 KiB, laid out as people write them.
text::Text interface_document() {
  std::string document =
      "{\n  \"Name\" : \"某某短链\",\n  \"Author\" : \"ZR407\",\n  \"Version\" : 3,\n"
      "  \"Homepage\" : \"https://s.example/\",\n  \"Notes\" : [\n";
  for (int i = 0; i < 31; ++i) {
    document += "    \"第" + std::to_string(i) + "条说明：接口返回 JSON，短链接位于 url 字段中。\",\n";
  }
  // Every note above ends in a comma, so this last element without one keeps the array valid.
  document +=
      "    \"end\"\n  ],\n"
      "  \"API\" : {\n    \"Type\" : \"POST\",\n    \"Data\" : "
      "\"url=$Url$&format=json&key=0123456789abcdef\",\n"
      "    \"API Path\" : \"https://s.example/api/v2/shorten\"\n  }\n}\n";
  return text::utf8_to_gbk(document);
}

void BM_ParseInterfaceDocument(benchmark::State& state) {
  const text::Text document = interface_document();
  for (auto _ : state) {
    JsonObject json;
    benchmark::DoNotOptimize(json.parse(document));
  }
  // The size is that of the GBK text, which is shorter than the UTF-8 it came from.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
  state.counters["document_bytes"] = static_cast<double>(document.size());
}
BENCHMARK(BM_ParseInterfaceDocument);

void BM_LastValueText(benchmark::State& state) {
  JsonObject json;
  json.parse(interface_document());
  for (auto _ : state) benchmark::DoNotOptimize(json.last_value_text());
}
BENCHMARK(BM_LastValueText);

// A large reply written back: mostly string bytes, ASCII and GBK, with numbers.
void BM_LastValueTextOfLargeReply(benchmark::State& state) {
  std::string reply = "{\"list\":[";
  // The limit is 16 MiB of UTF-8, reached after about 190,000 entries. That keeps i * 7919 near
  // 1.5 billion; a 32-bit int would overflow past about 271,000 entries, so raise the limit with
  // care.
  for (int i = 0; reply.size() < (16u << 20); ++i) {
    reply += "{\"url\":\"https://s.example/" + std::to_string(i) + "\",\"title\":\"短链接第" +
             std::to_string(i) + "条\",\"clicks\":" + std::to_string(i * 7919) + ".5},";
  }
  // The null takes up the comma left by the last entry.
  reply += "null]}";
  JsonObject json;
  json.parse(text::utf8_to_gbk(reply));
  std::size_t size = 0;
  for (auto _ : state) {
    const text::Text compact = json.last_value_text();
    size = compact.size();
    benchmark::DoNotOptimize(compact);
  }
  // Throughput counts the bytes written out, not the bytes parsed.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_LastValueTextOfLargeReply)->Unit(benchmark::kMillisecond);

// Three reads go to the interface document and three to the API object, which is parsed separately
// here, so reaching it through the document is not part of the time.
void BM_SixMemberReads(benchmark::State& state) {
  JsonObject json;
  const ScriptValue document = json.parse(interface_document());
  JsonObject api_json;
  const ScriptValue api = api_json.parse(
      "{\"Type\":\"POST\",\"Data\":\"url=$Url$&format=json\",\"API "
      "Path\":\"https://s.example/api/v2/shorten\"}");
  for (auto _ : state) {
    benchmark::DoNotOptimize(member_text(document, "Name"));
    benchmark::DoNotOptimize(member_text(api, "Type"));
    benchmark::DoNotOptimize(member_text(document, "Author"));
    benchmark::DoNotOptimize(member_text(document, "Version"));
    benchmark::DoNotOptimize(member_text(api, "Data"));
    benchmark::DoNotOptimize(member_text(api, "API Path"));
  }
}
BENCHMARK(BM_SixMemberReads);

// Guards the repeated-key index: building an object must stay linear.
void BM_ParseObjectWithManyMembers(benchmark::State& state) {
  // Each key is distinct, as in {"key0":0,"key1":1}, so the object really grows to the full count.
  std::string text = "{";
  for (int64_t i = 0; i < state.range(0); ++i) {
    if (i > 0) text += ',';
    text += "\"key" + std::to_string(i) + "\":" + std::to_string(i);
  }
  text += '}';
  for (auto _ : state) {
    JsonObject json;
    benchmark::DoNotOptimize(json.parse(text));
  }
  state.SetComplexityN(state.range(0));
}
// Range steps by powers of 8 between its ends, giving 1000, 4096, 32768 and 100000 members.
BENCHMARK(BM_ParseObjectWithManyMembers)->Range(1000, 100000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel::script
