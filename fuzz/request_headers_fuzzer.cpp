// Input: one flag byte (method, defaults, capitalisation), then the caller's
// header lines, a zero byte and the cookie list. The assembled block keeps
// every caller value as given and never loses the cookies: capitalising only
// rewrites names, drops lines without a colon and leaves no empty line; a
// cookie list that no header line mentions goes out on a line of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "http/request_headers.h"
#include "text/case.h"
#include "text/search.h"
#include "text/split.h"

namespace {

using quorvel::text::Text;

using quorvel::fuzz::next_part;

bool mentions_cookie(std::string_view text) {
  return quorvel::text::find_ignoring_ascii_case(text, "cookie:") != std::string_view::npos;
}

// The line from its first colon on (as the text layer finds it), for each
// line that has one.
std::vector<std::string> values_of(std::string_view block) {
  std::vector<std::string> values;
  for (const Text& line : quorvel::text::split_text(block, "\r\n")) {
    const int colon = quorvel::text::find_text(line, ":");
    if (colon != -1) values.emplace_back(line.view().substr(static_cast<std::size_t>(colon - 1)));
  }
  return values;
}

// Lines as the text layer splits them (a GBK lead byte takes the next byte with it).
void check_capitalized(std::string_view block) {
  const Text capitalized = quorvel::http::capitalize_header_names(block);
  for (const Text& line : quorvel::text::split_text(capitalized, "\r\n"))
    if (quorvel::text::find_text(line, ":") == -1) std::abort();  // the empty line included
  if (values_of(capitalized) != values_of(block)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const Text headers(next_part(rest));
  const Text cookies(next_part(rest));
  const auto method = static_cast<quorvel::http::HttpMethod>(flags & 0x07);
  const bool defaults = flags & 0x08;
  const bool capitalize = flags & 0x10;

  check_capitalized(headers);
  const Text block = quorvel::http::assemble_request_headers(headers, cookies, method, defaults, capitalize);
  if (!cookies.empty() && !mentions_cookie(headers) && !mentions_cookie(cookies)) {
    if (!block.view().ends_with("\r\nCookie: " + cookies.str() + "\r\n")) std::abort();
  }
  // Uncapitalised lines go out as given, unless a keep-alive line is dropped.
  if (!headers.empty() && !capitalize && quorvel::text::find_text(headers, "Connection") == -1 &&
      !block.view().starts_with(headers.view()))
    std::abort();
  return 0;
}
