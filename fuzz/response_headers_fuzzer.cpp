// Input: a raw response header block, a zero byte, then the cookie list that
// was sent. The redirect target is the tail of a header line, tidying drops
// exactly the last separator, and a merged list split at its separators holds
// no cookie twice and none set to "deleted", and loses no received cookie.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

#include "fuzz_input.h"
#include "http/response_headers.h"
#include "text/split.h"
#include "text/trim.h"

namespace {

using quorvel::fuzz::next_part;
using quorvel::text::Text;
using quorvel::text::TextList;

// A cookie list as the merge reads what it receives: trimmed, a trailing ";"
// closing the last item.
TextList received_items(std::string_view list) {
  std::string trimmed = quorvel::text::trim_text(list).str();
  if (trimmed.ends_with(';')) trimmed += ' ';
  return quorvel::text::split_text(trimmed, "; ");
}

void check_merge(const Text& old_list, const Text& new_list) {
  const Text merged = quorvel::http::merge_cookie_lists(old_list, new_list);
  std::unordered_set<std::string_view> seen;
  const TextList items = quorvel::text::split_text(merged, "; ");
  for (const Text& item : items) {
    if (item.view().ends_with("=deleted")) std::abort();
    if (!seen.insert(item.view()).second) std::abort();
  }
  // Every received cookie that is not being deleted is still there, at
  // least as bytes.
  for (const Text& item : received_items(new_list))
    if (!item.view().ends_with("=deleted") && merged.view().find(item.view()) == std::string_view::npos)
      std::abort();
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
  // Tidying drops exactly the one separator collection leaves at the end.
  if (!response.cookies.empty() && received.str() + "; " != response.cookies.str()) std::abort();
  check_merge(sent, received);
  check_merge(received, sent);
  return 0;
}
