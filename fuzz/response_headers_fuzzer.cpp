// Input: a raw response header block, a zero byte, then the cookie list that
// was sent. Collecting, tidying and merging must keep to what came in: the
// redirect target is the tail of a header line, the tidied list has no
// trailing separator, the merged list holds only items that were sent or
// received, none deleted and none twice.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>
#include <vector>

#include "http/response_headers.h"
#include "text/split.h"
#include "text/trim.h"

namespace {

using quorvel::text::Text;

std::string_view next_part(std::string_view& rest) {
  const std::size_t end = rest.find('\0');
  const std::string_view part = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return part;
}

// Items as the text layer splits a list (a GBK lead byte takes the next byte with it).
std::vector<Text> items_of(std::string_view list) { return quorvel::text::split_text(list, "; "); }

// Every item of `list` is a part of `a` or of `b` (trimmed lists, split at "; ").
bool items_come_from(std::string_view list, std::string_view a, std::string_view b) {
  for (const Text& item : items_of(list)) {
    if (a.find(item) == std::string_view::npos && b.find(item) == std::string_view::npos) return false;
  }
  return true;
}

// A list as the merge reads it: trimmed, a last ";" given its space.
std::string prepared(std::string_view list) {
  std::string result = quorvel::text::trim_text(list).str();
  if (result.ends_with(';')) result += ' ';
  return result;
}

void check_merge(std::string_view sent, std::string_view received) {
  const Text merged = quorvel::http::merge_cookie_lists(sent, received);
  if (!items_come_from(merged, prepared(sent), prepared(received))) std::abort();
  std::set<Text> seen;
  for (const Text& item : items_of(merged))
    if (item.view().ends_with("=deleted") || !seen.insert(item).second) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const Text block(next_part(rest));
  const Text sent(next_part(rest));

  quorvel::http::HttpResponse response;
  quorvel::http::collect_response_headers(quorvel::text::split_text(block, "\r\n"), response);
  if (!response.location.empty() && block.view().find(response.location.view()) == std::string_view::npos)
    std::abort();
  const Text received = quorvel::http::tidy_cookie_list(response.cookies);
  if (received.view().ends_with("; ")) std::abort();
  check_merge(sent, received);
  check_merge(received, sent);
  return 0;
}
