#include "core/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quorvel::core {

bool open_closed_standard_descriptors() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower ones are open by now, so open() gives exactly this one.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened == descriptor) continue;
    if (opened >= 0) ::close(opened);
    return false;
  }
  return true;
}

}  // namespace quorvel::core
