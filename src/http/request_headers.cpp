#include "http/request_headers.h"

namespace quorvel::http {

text::Text assemble_request_headers(std::string_view, std::string_view, int, bool, bool) { return {}; }
text::Text capitalize_header_names(std::string_view) { return {}; }
text::Text capitalize_first(std::string_view) { return {}; }
text::Text find_header_value(std::string_view, std::string_view) { return {}; }

}  // namespace quorvel::http
