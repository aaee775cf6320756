// A yes-or-no question to the person at the terminal.
#pragma once

#include <string_view>

namespace quorvel::cli {

bool standard_input_is_terminal();

// Writes the question on standard error and reads one line of standard input:
// true only for "y" or "yes" in any letter case.
bool ask_yes(std::string_view question);

}  // namespace quorvel::cli
