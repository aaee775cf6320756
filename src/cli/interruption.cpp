/*
 * Turns interrupting signals into a state the program can poll or wait on. A detached thread takes
 * them with sigwait, records the first one, asks the HTTP side to stop and writes a byte to a pipe
 * for waits outside HTTP.
 */
#include "cli/interruption.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "http/event_pump.h"

namespace quorvel::cli {
namespace {

std::atomic<int> interrupting_signal{0};
int wake_pipe[2] = {-1, -1};

[[noreturn]] void watch(sigset_t signals) {
  for (;;) {
    int signal_number = 0;
    if (sigwait(&signals, &signal_number) != 0) continue;
    int none = 0;
    // The exchange succeeds only while the value is 0. A second signal exits here with the first
    // one's status: SIGINT (2), then SIGTERM, gives 130.
    if (!interrupting_signal.compare_exchange_strong(none, signal_number)) _exit(interruption_exit_status());
    http::request_stop();
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wake_pipe[1], &byte, 1);
  }
}

// A shell that starts a background job ignores SIGINT for it, and nohup
// ignores SIGHUP; such a signal stays ignored.
bool is_ignored(int signal_number) {
  struct sigaction current {};
  return sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN;
}

}  // namespace

void watch_for_interruption() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
    if (!is_ignored(signal_number)) sigaddset(&signals, signal_number);
  // Without a pipe the signals stay unblocked and keep their usual effect.
  if (::pipe(wake_pipe) != 0) return;
  // sigwait needs its signals blocked, and the new thread inherits this mask.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread(watch, signals).detach();
}

bool interrupted() { return interrupting_signal.load() != 0; }

int interruption_exit_status() {
  const int signal_number = interrupting_signal.load();
  return signal_number == 0 ? interrupted_exit_status : 128 + signal_number;
}

int interruption_descriptor() { return wake_pipe[0]; }

}  // namespace quorvel::cli
