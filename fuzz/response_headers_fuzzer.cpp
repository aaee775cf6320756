// Input: a raw response header block, a zero byte, then the cookie list that
// was sent. The redirect target is the tail of a header line and tidying
// drops exactly the last separator; merging must stay sound (sanitizers).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "http/response_headers.h"
#include "text/split.h"

namespace {

using quorvel::text::Text;

std::string_view next_part(std::string_view& rest) {
  const std::size_t end = rest.find('\0');
  const std::string_view part = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return part;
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
  // Merging lists with invalid GBK splits them at other places than a reader
  // would, so only its soundness is checked (sanitizers).
  quorvel::http::merge_cookie_lists(sent, received);
  quorvel::http::merge_cookie_lists(received, sent);
  return 0;
}
