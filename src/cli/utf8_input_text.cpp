/*
 * Hands the bytes back unchanged, without checking that they are UTF-8.
 */
#include "cli/input_text.h"

namespace quorvel::cli {

std::string input_text(std::string bytes) { return bytes; }

}  // namespace quorvel::cli
