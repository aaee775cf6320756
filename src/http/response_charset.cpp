#include "http/response_charset.h"

#include "http/event_pump.h"
#include "script/regex_object.h"
#include "text/code_page.h"
#include "text/text_primitives.h"

namespace quorvel::http {

namespace {

constexpr std::string_view meta_charset_pattern = R"(<meta.+?charset=[^\w]?([-\w]+))";
constexpr int head_length = 1024;

bool is_gbk_name(std::string_view charset) { return charset == "gbk" || charset == "gb2312"; }

}  // namespace

text::Text decode_response_body(std::string_view body, script::RegexObject& regex) {
  text::Text body_text = text::bytes_to_text(body);
  if (!regex.execute(meta_charset_pattern, text::left_text(body_text, head_length))) return body_text;
  const text::Text charset = regex.submatch_text(1, 1);
  if (!charset.empty() && !is_gbk_name(charset)) {
    // The whole body, zero bytes included; a name the converter does not know keeps the plain text.
    if (auto decoded = text::decode_charset_to_gbk(body, charset)) body_text = std::move(*decoded);
  }
  pump_thread_events();
  return body_text;
}

}  // namespace quorvel::http
