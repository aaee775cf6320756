// Text between the terminal (UTF-8) and the text model (GBK).
#pragma once

#include <string>
#include <string_view>

namespace quorvel::front {

// GBK from the catalogue or a service, as UTF-8 that cannot steer the
// terminal: control characters become "?".
std::string terminal_text(std::string_view gbk);

// UTF-8 from the history, with control characters shown as "?".
std::string printable_utf8(std::string_view utf8);

// UTF-8 given by the user, shortened for a one-line message, with control
// characters (and every non-ASCII byte of malformed input) shown as "?".
std::string quoted_input(std::string_view utf8, std::size_t longest = 80);

}  // namespace quorvel::front
