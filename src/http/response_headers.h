// Cookies and the redirect target taken out of the response headers, and the
// merge that keeps a caller's cookie list in step with the server.
#pragma once

#include <string_view>

#include "http/http_request.h"
#include "text/text.h"

namespace quorvel::http {

// Appends each Set-Cookie name=value and "; " to response.cookies and keeps
// the last Location target in response.location.
void collect_response_headers(const text::TextList& lines, HttpResponse& response);
// Drops one trailing "; ".
text::Text tidy_cookie_list(std::string_view list);
// The received cookies in order, then the sent ones the server did not name;
// cookies set to "deleted" disappear.
text::Text merge_cookie_lists(std::string_view old_list, std::string_view new_list);

}  // namespace quorvel::http
