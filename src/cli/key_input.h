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

// The key without its line end: at a terminal the line typed, else the whole
// input, refused when a line break stands inside it.
KeyInput read_key_from_input(int descriptor);

}  // namespace quorvel::cli
