// quorvel-native-host: Quorvel for the browser extension, over native
// messaging on standard input and output, until the browser closes the input.
#pragma once

#include <span>

namespace quorvel::host {

// The arguments the browser gave after the program's name, UTF-8.
int run_native_host(std::span<const char* const> arguments);

}  // namespace quorvel::host
