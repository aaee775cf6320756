#include "http/response_charset.h"

#include "http/event_pump.h"
#include "script/regex_object.h"
#include "text/case.h"
#include "text/code_page.h"
#include "text/cut.h"
#include "text/large_buffer.h"

namespace quorvel::http {

namespace {

constexpr std::string_view meta_charset_pattern = R"(<meta.+?charset=[^\w]?([-\w]+))";
constexpr int head_length = 1024;

bool is_gbk_name(std::string_view charset) { return charset == "gbk" || charset == "gb2312"; }

// The pattern cannot match without "<meta" in some letter case, so most
// replies (JSON) need no regular-expression engine at all.
bool may_declare_charset(std::string_view head) {
  return text::find_ignoring_ascii_case(head, "<meta") != std::string_view::npos;
}

// The bytes up to the first zero byte, taken as GBK as they stand.
text::Text plain_text(std::string_view body) {
  body = body.substr(0, body.find('\0'));
  std::string bytes;
  text::reserve_large(bytes, body.size());
  bytes.append(body);
  return text::Text(std::move(bytes));
}

}  // namespace

text::Text decode_response_body(std::string_view body, script::RegexObject& regex) {
  text::Text body_text = plain_text(body);
  const text::Text head = text::left_text(body_text, head_length);
  text::Text charset;
  if (may_declare_charset(head)) {
    if (!regex.execute(meta_charset_pattern, head)) return body_text;
    charset = regex.submatch_text(1, 1);
  }
  if (!charset.empty() && !is_gbk_name(charset)) {
    // The whole body, zero bytes included; a name the converter does not know keeps the plain text.
    if (auto decoded = text::decode_charset_to_gbk(body, charset)) body_text = std::move(*decoded);
  }
  pump_thread_events();
  return body_text;
}

}  // namespace quorvel::http
