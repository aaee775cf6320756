// Percent-encoding of a long address before it goes into a request template.
#pragma once

#include <string_view>

#include "text/text.h"

namespace quorvel::text {

// Every byte becomes %XX (upper-case hex); with keep_alphanumerics, "-", ".",
// digits and ASCII letters stay as they are. as_utf8 encodes the UTF-8 form.
Text url_encode(std::string_view text, bool keep_alphanumerics = false, bool as_utf8 = false);

}  // namespace quorvel::text
