#include "http/request_headers.h"

#include <string>

#include "text/case.h"
#include "text/cut.h"
#include "text/search.h"
#include "text/split.h"

namespace quorvel::http {

namespace {

// Each line is added only when its probe occurs nowhere in the block (letter
// case ignored). All probes but Content-Type's end with a space on purpose.
struct DefaultHeader {
  std::string_view probe;
  std::string_view line;
  bool post_only;
};

constexpr DefaultHeader default_headers[] = {
    {"User-Agent: ", "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n",
     false},
    {"Accept: ", "Accept: text/html, application/xhtml+xml, */*\r\n", false},
    {"Accept-Encoding: ", "Accept-Encoding: gbk, GB2312\r\n", false},
    {"Accept-Language: ", "Accept-Language: zh-cn\r\n", false},
    {"Content-Type:", "Content-Type: application/x-www-form-urlencoded\r\n", true},
    {"Cache-Control: ", "Cache-Control: no-cache\r\n", false},
};

// The value of the first line that starts with `name` (case matters); "" when none.
text::Text find_header_value(std::string_view block, std::string_view name) {
  for (const text::Text& line : text::split_text(block, "\r\n"))
    if (line.view().starts_with(name)) return text::text_right_of(line, std::string(name) + ": ");
  return {};
}

text::Text capitalize_first(std::string_view word) {
  return text::upper_text(text::left_text(word, 1)) + text::mid_text(word, 2, text::text_length(word));
}

bool contains_ignoring_case(std::string_view text, std::string_view sought) {
  return text::find_text(text, sought, 1, true) != -1;
}

void append_default_headers(std::string& block, HttpMethod method) {
  for (const auto& header : default_headers) {
    if (header.post_only && method != HttpMethod::post) continue;
    if (!contains_ignoring_case(block, header.probe)) block += header.line;
  }
}

// Only whole lines go: cutting the text out of another line's value would join
// that line to the next one, and could even forge a Cookie line that then
// keeps the caller's cookies from being sent.
void remove_keep_alive_lines(std::string& block) {
  constexpr std::string_view keep_alive_line = "Connection: keep-alive\r\n";
  int from = 1;
  for (int at; (at = text::find_text(block, keep_alive_line, from)) != -1;) {
    const auto index = static_cast<std::size_t>(at - 1);
    if (index == 0 || std::string_view(block).substr(0, index).ends_with("\r\n"))
      block.erase(index, keep_alive_line.size());
    else
      from = at + 1;
  }
}

void remove_keep_alive(std::string& block) {
  if (text::find_text(block, "Connection") == -1) return;
  if (find_header_value(block, "Connection") != "keep-alive") return;
  remove_keep_alive_lines(block);
}

void append_cookie_line(std::string& block, std::string_view cookies) {
  if (cookies.empty() || contains_ignoring_case(block, "Cookie:")) return;
  block += contains_ignoring_case(cookies, "Cookie:") ? "\r\n" : "\r\nCookie: ";
  block += cookies;
  block += "\r\n";
}

text::Text capitalize_name(std::string_view name) {
  if (text::find_text(name, "-") == -1) return capitalize_first(name);
  std::string result;
  const text::TextList parts = text::split_text(name, "-");
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result += '-';
    result += capitalize_first(parts[i]).view();
  }
  return result;
}

}  // namespace

text::Text assemble_request_headers(std::string_view headers, std::string_view cookies, HttpMethod method,
                                    bool add_default_headers, bool normalize_header_names) {
  std::string block(headers);
  if (!block.empty()) block += "\r\n";
  if (add_default_headers) append_default_headers(block, method);
  if (normalize_header_names) block = capitalize_header_names(block).str();
  remove_keep_alive(block);
  append_cookie_line(block, cookies);
  return block;
}

text::Text capitalize_header_names(std::string_view block) {
  std::string result;
  for (const text::Text& line : text::split_text(block, "\r\n")) {
    const int colon = text::find_text(line, ":");
    if (colon == -1) continue;
    const text::Text new_name = capitalize_name(text::left_text(line, colon - 1));
    result += new_name.view();
    // The rest is measured from the end by the new name's length, so a name
    // ending in "-" (whose empty last part the split drops) keeps its "-".
    result += text::right_text(line, text::text_length(line) - text::text_length(new_name)).view();
    result += "\r\n";
  }
  if (!result.empty()) result.resize(result.size() - 2);
  return result;
}

}  // namespace quorvel::http
