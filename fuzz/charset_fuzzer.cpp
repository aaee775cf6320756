// Input: a charset name, a zero byte, then page bytes. The page goes through
// the reply's charset step behind a meta tag declaring that name. Names that
// mean GBK keep the bytes as they stand; UTF-8 pages decode as the code-page
// conversion does; whatever the name, the text ends before any zero byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "http/response_charset.h"
#include "script/regex_object.h"
#include "text/case.h"
#include "text/code_page.h"

namespace {

bool is_valid_utf8(std::string_view bytes) {
  const quorvel::text::Bytes utf16 = quorvel::text::multibyte_to_utf16(bytes);
  return bytes.find('\0') == std::string_view::npos &&
         quorvel::text::utf16_to_multibyte(utf16, quorvel::text::code_page_utf8) ==
             quorvel::text::Text(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  if (split == std::string_view::npos) return 0;
  const std::string_view name = input.substr(0, split);
  const std::string page =
      "<meta charset=\"" + std::string(name) + "\">" + std::string(input.substr(split + 1));

  quorvel::script::RegexObject regex;
  const quorvel::text::Text text = quorvel::http::decode_response_body(page, regex);
  if (text.view().find('\0') != std::string_view::npos) std::abort();
  if (name == "gbk" || name == "gb2312") {
    if (text != quorvel::text::Text(std::string_view(page))) std::abort();
  }
  if (quorvel::text::equal_ignoring_ascii_case(name, "utf-8") && is_valid_utf8(page)) {
    if (text != quorvel::text::utf8_to_gbk(page)) std::abort();
  }
  return 0;
}
