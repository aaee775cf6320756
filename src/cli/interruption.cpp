#include "cli/interruption.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "http/event_pump.h"

namespace quorvel::cli {
namespace {

std::atomic<bool> interrupted_flag{false};
int wake_pipe[2] = {-1, -1};

[[noreturn]] void watch(sigset_t signals) {
  for (;;) {
    int signal_number = 0;
    if (sigwait(&signals, &signal_number) != 0) continue;
    if (interrupted_flag.exchange(true)) _exit(interrupted_exit_status);
    http::request_stop();
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wake_pipe[1], &byte, 1);
  }
}

}  // namespace

void watch_for_interruption() {
  // A shell that starts a background job ignores SIGINT for it; so do we.
  struct sigaction current {};
  if (sigaction(SIGINT, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  if (::pipe(wake_pipe) != 0) return;
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread(watch, signals).detach();
}

bool interrupted() { return interrupted_flag.load(); }

int interruption_descriptor() { return wake_pipe[0]; }

}  // namespace quorvel::cli
