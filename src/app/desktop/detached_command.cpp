#include "app/desktop/detached_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace quorvel::app {
namespace {

int status_pipe = -1;  // the child's end, until the status is told

}  // namespace

void detach_until_told() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;  // then the command simply runs in the foreground
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return;
  }
  if (child > 0) {
    ::close(ends[1]);
    unsigned char status = 1;  // a child that ends without telling failed
    ssize_t got = 0;
    do got = ::read(ends[0], &status, 1);
    while (got < 0 && errno == EINTR);
    ::_exit(got == 1 ? status : 1);
  }
  ::close(ends[0]);
  status_pipe = ends[1];
  ::setsid();  // the terminal's hang-up must not end the clipboard's owner
}

void tell_command_status(int status) {
  if (status_pipe < 0) return;
  const auto byte = static_cast<unsigned char>(status);
  while (::write(status_pipe, &byte, 1) < 0 && errno == EINTR) {
  }
  ::close(status_pipe);
  status_pipe = -1;
  const int nowhere = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nowhere < 0) return;
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(nowhere, stream);
  ::close(nowhere);
}

}  // namespace quorvel::app
