// quorvel-cli: the catalogue and the generation of Quorvel from a terminal or a script.
#include <signal.h>

#include "cli/interruption.h"
#include "cli/program.h"
#include "core/standard_descriptors.h"

int main(int argc, char** argv) {
  if (!quorvel::core::open_closed_standard_descriptors()) return 1;
  quorvel::cli::watch_for_interruption();
  // A closed pipe shows as a failed write, which ends the run quietly.
  signal(SIGPIPE, SIG_IGN);
  return quorvel::cli::run_program(
      std::span<const char* const>(argv + (argc > 0 ? 1 : 0), argc > 0 ? argc - 1 : 0));
}
