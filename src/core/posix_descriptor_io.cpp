/*
 * Terminal, read and write helpers on POSIX descriptors. The read and write loops repeat a call
 * that a signal interrupted, so EINTR does not reach the caller as an error.
 */
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/descriptor_io.h"

namespace quorvel::core {

bool is_terminal(int descriptor) { return ::isatty(descriptor) == 1; }

WriteOutcome write_fully(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return {false, errno == EPIPE, std::strerror(errno)};
    }
    // write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

long read_some(int descriptor, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

long read_unless_woken(int descriptor, int wake, char* buffer, std::size_t size) {
  pollfd waits[2] = {{descriptor, POLLIN, 0}, {wake, POLLIN, 0}};
  for (;;) {
    // A negative wake means there is nothing to wake by, and only the first entry is polled.
    const int ready = ::poll(waits, wake >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return -1;
    // Looked at before the input, so a wake returns 0, as the end of input does, even when bytes
    // are waiting.
    if (wake >= 0 && waits[1].revents != 0) return 0;
    const ssize_t got = ::read(descriptor, buffer, size);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return got;
  }
}

void end_woken_reads() {}

bool reader_gone(int descriptor) {
  // No events are asked for, as poll reports POLLERR regardless; the timeout of 0 makes it return
  // at once.
  pollfd output{descriptor, 0, 0};
  return ::poll(&output, 1, 0) == 1 && (output.revents & POLLERR) != 0;
}

struct HiddenTyping::Saved {
  termios mode{};
};

HiddenTyping::HiddenTyping(int descriptor) : descriptor_(descriptor) {
  auto saved = std::make_unique<Saved>();
  // When the mode cannot be read, as on a pipe, saved_ stays empty and the destructor restores
  // nothing.
  if (::tcgetattr(descriptor_, &saved->mode) != 0) return;
  termios quiet = saved->mode;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  if (::tcsetattr(descriptor_, TCSAFLUSH, &quiet) == 0) saved_ = std::move(saved);
}

HiddenTyping::~HiddenTyping() {
  if (saved_) ::tcsetattr(descriptor_, TCSAFLUSH, &saved_->mode);
}

}  // namespace quorvel::core
