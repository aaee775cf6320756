// Assembly of the request header block sent with every request.
#pragma once

#include <string_view>

#include "text/text.h"

namespace quorvel::http {

// The caller's lines, the missing default lines, capitalised names, no
// "Connection: keep-alive", then the cookie line.
text::Text assemble_request_headers(std::string_view headers, std::string_view cookies, int method,
                                    bool add_default_headers, bool normalize_header_names);
// Every line without a colon is dropped; each "-"-separated part of a name gets
// an upper-case first letter; the result has no trailing "\r\n".
text::Text capitalize_header_names(std::string_view block);
text::Text capitalize_first(std::string_view word);
// The value of the first line that starts with `name` (case matters); "" when none.
text::Text find_header_value(std::string_view block, std::string_view name);

}  // namespace quorvel::http
