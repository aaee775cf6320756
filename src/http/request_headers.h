// Assembly of the request header block sent with every request.
#pragma once

#include <string_view>

#include "http/http_method.h"
#include "text/text.h"

namespace quorvel::http {

// The caller's lines, the missing default lines, capitalised names, no
// "Connection: keep-alive", then the cookie line.
text::Text assemble_request_headers(std::string_view headers, std::string_view cookies, HttpMethod method,
                                    bool add_default_headers, bool normalize_header_names);
// Every line without a colon is dropped; each "-"-separated part of a name gets
// an upper-case first letter; the result has no trailing "\r\n".
text::Text capitalize_header_names(std::string_view block);

}  // namespace quorvel::http
