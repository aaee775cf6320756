#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "host/message_channel.h"

namespace quorvel::host {

int set_aside_message_channel() {
  // A browser that goes away shows as a failed write, which ends the host.
  signal(SIGPIPE, SIG_IGN);
  const int channel = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (channel < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return -1;
  return channel;
}

}  // namespace quorvel::host
