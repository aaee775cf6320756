// Reading what a client percent-encoded, for the stand-ins of shortening
// services that look inside the addresses they are sent.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::testing {

// Each %XX (either case of hexadecimal digit) as its byte; a % without two
// hexadecimal digits after it stays as it is.
std::string percent_decoded(std::string_view text);

}  // namespace quorvel::testing
