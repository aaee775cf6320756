// Text read from standard input, in the form the program speaks (UTF-8).
#pragma once

#include <string>

namespace quorvel::cli {

// On Linux the bytes as they stand: UTF-8 is the terminal's, and what is not
// UTF-8 is refused further on with its reason. On Windows bytes that are not
// UTF-8 are read as GBK, the system's own code page for Chinese text, as the
// batch window reads a file; bytes holding a zero stay as they are, to be
// refused further on as on Linux.
std::string input_text(std::string bytes);

}  // namespace quorvel::cli
