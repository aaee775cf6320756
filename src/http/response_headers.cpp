#include "http/response_headers.h"

namespace quorvel::http {

void collect_response_headers(const text::TextList&, HttpResponse&) {}
text::Text tidy_cookie_list(std::string_view list) { return list; }
text::Text merge_cookie_lists(std::string_view, std::string_view) { return {}; }
text::Text cookie_name(std::string_view) { return {}; }

}  // namespace quorvel::http
