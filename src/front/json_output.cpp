/*
 * Makes JSON strings from GBK text and writes JSON values as single lines.
 */
#include "front/json_output.h"

#include "text/code_page.h"

namespace quorvel::front {

nlohmann::ordered_json json_text(std::string_view gbk) { return text::gbk_to_utf8(gbk).str(); }

std::string json_line(const nlohmann::ordered_json& value) {
  // An indent of -1 keeps everything on one line. The default error handler would throw on
  // malformed UTF-8 where this one replaces it.
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace quorvel::front
