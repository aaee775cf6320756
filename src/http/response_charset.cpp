#include "http/response_charset.h"

namespace quorvel::http {

text::Text decode_response_body(std::string_view body, script::RegexObject&) { return body; }

}  // namespace quorvel::http
