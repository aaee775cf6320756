// quorvel-cli from its arguments to its exit status, the same on every
// system; main prepares the process in the system's own way first.
#pragma once

#include <span>

namespace quorvel::cli {

// The arguments after the program's name, UTF-8. Call after
// open_closed_standard_descriptors and watch_for_interruption.
int run_program(std::span<const char* const> arguments);

}  // namespace quorvel::cli
