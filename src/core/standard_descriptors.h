// Standard input, output and error as every program of Quorvel expects them.
#pragma once

namespace quorvel::core {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file or pipe the program opens later takes its place (a pipe on 0 would
// be read as standard input, one on 1 written with the results). Call first
// in main, before anything opens a file. False when /dev/null cannot be opened.
bool open_closed_standard_descriptors();

}  // namespace quorvel::core
