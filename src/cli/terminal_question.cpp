/*
 * Prompts on standard error, which keeps the question out of standard output, and reads the answer
 * from standard input.
 */
#include "cli/terminal_question.h"

#include <iostream>
#include <string>

#include "core/descriptor_io.h"
#include "text/case.h"

namespace quorvel::cli {

bool standard_input_is_terminal() { return core::is_terminal(core::standard_input); }

bool ask_yes(std::string_view question) {
  std::cerr << "quorvel-cli: " << question << std::flush;
  std::string answer;
  // End of input or a failed read counts as no.
  if (!std::getline(std::cin, answer)) return false;
  // Blanks are not trimmed, so "yes " is a no.
  return text::equal_ignoring_ascii_case(answer, "y") || text::equal_ignoring_ascii_case(answer, "yes");
}

}  // namespace quorvel::cli
