// Reading a service's key from standard input: one line, not echoed when
// typed at a terminal.
#pragma once

#include <optional>
#include <string>

namespace quorvel::cli {

struct KeyInput {
  std::optional<std::string> key;
  std::string error;  // English, when there is no key; never holds one
};

// The first line of standard input without its line end.
KeyInput read_key_from_input(int descriptor);

}  // namespace quorvel::cli
