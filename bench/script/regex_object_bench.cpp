/*
 * Times RegexObject on two GBK texts: a long index scanned for every entry, and a page head
 * searched for its charset. The texts are converted before the loops. Each iteration makes a new
 * RegexObject, runs execute() and then reads submatches from that same object, so setup is timed
 * too.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "script/regex_object.h"
#include "text/code_page.h"

namespace quorvel::script {
namespace {

// Spelled as bytes because the subject is GBK while this source is UTF-8.
constexpr std::string_view index_pattern = "Plug/(.*?)\x23\xD2\xFD\xBA\xC5,";  // "Plug/(.*?)#引号,"

// Every entry, the last included, ends in a comma, which the pattern requires.
text::Text index_document(int entries) {
  std::string index = "[\n";
  for (int i = 0; i < entries; ++i) index += "  \"Plug/短链接口" + std::to_string(i) + ".json\",\n";
  index += "]\n";
  return text::utf8_to_gbk(index);
}

// What the catalogue does with the index: one run, then every entry's name.
void BM_IndexScan(benchmark::State& state) {
  const text::Text index = index_document(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    RegexObject regex;
    regex.execute(index_pattern, index, false, false, true, true);
    const int count = regex.match_count();
    for (int i = 1; i <= count; ++i) benchmark::DoNotOptimize(regex.submatch_text(i, 1));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * index.size()));
}
BENCHMARK(BM_IndexScan)->Arg(10000)->Unit(benchmark::kMillisecond);

// The viewport tag comes first and names no charset, so the search must get beyond it to capture
// big5.
void BM_MetaCharsetInPageHead(benchmark::State& state) {
  std::string head = "<!DOCTYPE html>\n<html lang=\"zh\">\n<head>\n<title>标题</title>\n";
  head += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  head += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\">\n";
  // Padding is done in UTF-8; the GBK head is 1022 bytes, as the two title characters shrink from
  // six bytes to four.
  head.resize(1024, ' ');
  const text::Text gbk_head = text::utf8_to_gbk(head);
  for (auto _ : state) {
    RegexObject regex;
    regex.execute("<meta.+?charset=[^\\w]?([-\\w]+)", gbk_head);
    benchmark::DoNotOptimize(regex.submatch_text(1, 1));
  }
}
BENCHMARK(BM_MetaCharsetInPageHead);

}  // namespace
}  // namespace quorvel::script
