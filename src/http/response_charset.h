// Turning a response body into text, re-decoded when an HTML meta tag near the
// start declares a charset other than GBK.
#pragma once

#include <string_view>

#include "text/text.h"

namespace quorvel::script {
class RegexObject;
}

namespace quorvel::http {

text::Text decode_response_body(std::string_view body, script::RegexObject& regex);

}  // namespace quorvel::http
