// Percent-encoding of a long address before it goes into a request template.
#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace quorvel::text {

// Every byte becomes %XX (upper-case hex); with keep_alphanumerics, "-", ".",
// digits and ASCII letters stay as they are. as_utf8 encodes the UTF-8 form.
Text url_encode(std::string_view text, bool keep_alphanumerics = false, bool as_utf8 = false);

// Which bytes percent_encode turns into %XX; the others stay as they are.
enum class PercentEncoded {
  every_byte,
  all_but_alphanumerics,  // all but "-", ".", digits and ASCII letters
  spaces_and_non_ascii,   // what a browser escapes in a path or query it is given
};

// The one percent-encoder: each chosen byte as "%" and two upper-case
// hexadecimal digits.
std::string percent_encode(std::string_view bytes, PercentEncoded which);

}  // namespace quorvel::text
