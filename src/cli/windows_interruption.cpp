#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>

#include "cli/interruption.h"
#include "core/descriptor_io.h"
#include "http/event_pump.h"

namespace quorvel::cli {
namespace {

// The numbers the same events have as signals on Linux, so that a run ends
// with the same status on both.
constexpr int interrupt_number = 2;   // Ctrl+C, Ctrl+Break
constexpr int hang_up_number = 1;     // the console window closed
constexpr int terminate_number = 15;  // logging off, shutting down

std::atomic<int> interrupting_signal{0};
int wake_pipe[2] = {-1, -1};

int signal_number_of(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      return interrupt_number;
    case CTRL_CLOSE_EVENT:
      return hang_up_number;
    default:
      return terminate_number;
  }
}

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI on_console_event(DWORD event) {
  const int signal_number = signal_number_of(event);
  int none = 0;
  if (!interrupting_signal.compare_exchange_strong(none, signal_number)) _exit(interruption_exit_status());
  http::request_stop();
  const char byte = 1;
  [[maybe_unused]] const int ignored = _write(wake_pipe[1], &byte, 1);
  core::end_woken_reads();
  // The system ends the process once this returns from a closing event: wait
  // for the run to keep what it printed and exit by itself (Windows allows a
  // few seconds).
  if (signal_number != interrupt_number) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void watch_for_interruption() {
  if (_pipe(wake_pipe, 64, _O_BINARY | _O_NOINHERIT) != 0) return;
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

bool interrupted() { return interrupting_signal.load() != 0; }

int interruption_exit_status() {
  const int signal_number = interrupting_signal.load();
  return signal_number == 0 ? interrupted_exit_status : 128 + signal_number;
}

int interruption_descriptor() { return wake_pipe[0]; }

}  // namespace quorvel::cli
