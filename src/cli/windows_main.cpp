// quorvel-cli.exe: the catalogue and the generation of Quorvel from a console or a script.
#include <windows.h>

#include "cli/interruption.h"
#include "cli/program.h"
#include "core/standard_descriptors.h"
#include "core/wide_arguments.h"

namespace {

// The progress line on standard error clears itself with an escape sequence.
void let_console_read_escapes() {
  const HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(console, &mode)) SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (!quorvel::core::open_closed_standard_descriptors()) return 1;
  quorvel::cli::watch_for_interruption();
  let_console_read_escapes();
  const quorvel::core::WideArguments arguments(argc, argv);
  return quorvel::cli::run_program(arguments.utf8());
}
