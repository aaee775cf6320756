/*
 * Writes output and messages straight to their descriptors and keeps the progress line from mixing
 * with them. Standard output holds a reference to the standard error object, which must therefore
 * outlive it, and has the progress line cleared before it writes to a terminal. A failed write to
 * standard output is remembered, and later writes return false at once.
 */
#include "front/standard_streams.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorvel::front {

namespace {

// Writes every byte unless the descriptor fails; EINTR and short writes are retried.
bool write_fully(int descriptor, std::string_view bytes, int* error_number) {
  // A short write only shortens what is left: after 10 of 25 bytes the next turn offers 15. On
  // failure, some of the bytes may already be out.
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (error_number) *error_number = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

StandardOutput::StandardOutput(StandardError& errors, int descriptor)
    : errors_(errors), descriptor_(descriptor), is_terminal_(::isatty(descriptor) == 1) {}

bool StandardOutput::write_line(std::string_view line) {
  std::string whole;
  // Line and line feed are joined first so that they go out in one write call unless it is cut
  // short.
  whole.reserve(line.size() + 1);
  whole.append(line).push_back('\n');
  return write(whole);
}

bool StandardOutput::write(std::string_view bytes) {
  if (failed_) return false;
  if (is_terminal_) errors_.clear_progress();
  // EPIPE can come back only if the process ignores, blocks or handles SIGPIPE; by default that
  // signal ends the process.
  int error_number = 0;
  if (write_fully(descriptor_, bytes, &error_number)) return true;
  failed_ = true;
  // A reader that went away (| head -1) is no error worth a word.
  if (error_number != EPIPE)
    errors_.report("cannot write to standard output: " + std::string(std::strerror(error_number)));
  return false;
}

bool StandardOutput::reader_gone() const {
  if (failed_) return true;
  // No events are requested, since poll reports POLLERR regardless, and the time-out of 0 makes it
  // return at once. On Linux a pipe whose readers have all closed shows up this way before
  // anything is written.
  pollfd output{descriptor_, 0, 0};
  return ::poll(&output, 1, 0) == 1 && (output.revents & POLLERR) != 0;
}

StandardError::StandardError(int descriptor, std::string_view program)
    : descriptor_(descriptor),
      is_terminal_(::isatty(descriptor) == 1),
      prefix_(std::string(program) + ": ") {}

void StandardError::report(std::string_view message) {
  clear_progress();
  std::string line = prefix_;
  line.append(message).push_back('\n');
  write_all(line);
}

void StandardError::progress(std::string_view text) {
  if (!is_terminal_) return;
  // The carriage return goes back to the start of the line, and the closing escape sequence erases
  // what a longer earlier text left behind. No line feed is written, so the next progress text
  // replaces this one.
  std::string line = "\r" + prefix_;
  line.append(text).append("\x1b[K");
  write_all(line);
  progress_shown_ = true;
}

void StandardError::clear_progress() {
  // The flag is set only after progress was drawn on a terminal, so a redirected standard error
  // gets no escape sequences from here.
  if (!progress_shown_) return;
  write_all("\r\x1b[K");
  progress_shown_ = false;
}

void StandardError::write_all(std::string_view bytes) {
  // Nowhere left to tell about a failing standard error.
  write_fully(descriptor_, bytes, nullptr);
}

}  // namespace quorvel::front
