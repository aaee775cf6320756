#include "app/short_link_generation.h"

#include <array>

#include "http/http_request.h"
#include "script/json_object.h"
#include "text/text_helpers.h"
#include "text/text_primitives.h"
#include "text/url_encoding.h"

namespace quorvel::app {
namespace {

namespace control = catalogue::control;
using text::Text;

// Columns of an interface row that describe its request.
constexpr int method_column = 2;
constexpr int data_template_column = 5;
constexpr int api_path_column = 6;

constexpr std::string_view url_placeholder = "$Url$";

struct ReplyKey {
  std::string_view sought;
  bool ignore_case;
  std::string_view member;
};

// Searched in this order; the first key that occurs anywhere in the reply wins.
constexpr std::array<ReplyKey, 6> reply_keys{{
    {"Parameter", false, "Parameter"},
    {"tinyurl", false, "tinyurl"},
    {"shortUrl", true, "shortUrl"},
    {"url_short", false, "url_short"},
    {"url", false, "url"},
    {"list", false, "list"},
}};

Text send_request(Text url, int method, Text body) {
  http::HttpRequestOptions options;
  options.url = std::move(url);
  options.method = method;
  options.body_text = std::move(body);
  http::HttpResponse response;
  return http::http_request(options, response);
}

}  // namespace

void generate_short_link(catalogue::WindowControls& window) {
  const int row = window.selected_row(control::interface_list);
  const Text method = window.cell_text(control::interface_list, row, method_column);
  const Text api_path = window.cell_text(control::interface_list, row, api_path_column);
  const Text data_template = window.cell_text(control::interface_list, row, data_template_column);
  const Text long_address = window.read_text(control::long_address);

  const Text encoded = text::url_encode(long_address, false, false);
  const Text filled = text::replace_pairs(data_template, std::nullopt, 0, false, url_placeholder, encoded);

  constexpr int post = 1;
  if (text::compare_text(method, "POST", true) == 0) {
    show_short_link(window, send_request(api_path, post, filled));
  } else if (text::compare_text(method, "GET", true) == 0) {
    show_short_link(window, send_request(text::concat_text({api_path, filled}), 0, ""));
  }
}

void show_short_link(catalogue::WindowControls& window, std::string_view reply) {
  script::JsonObject json;
  const script::ScriptValue parsed = json.parse(reply);
  for (const ReplyKey& key : reply_keys) {
    if (text::find_text(reply, key.sought, 1, key.ignore_case) != -1) {
      window.write_text(control::short_link, script::member_text(parsed, key.member));
      return;
    }
  }
  window.write_text(control::short_link, reply);
}

}  // namespace quorvel::app
