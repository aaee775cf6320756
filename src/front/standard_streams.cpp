#include "front/standard_streams.h"

#include "core/descriptor_io.h"

namespace quorvel::front {

StandardOutput::StandardOutput(StandardError& errors, int descriptor)
    : errors_(errors), descriptor_(descriptor), is_terminal_(core::is_terminal(descriptor)) {}

bool StandardOutput::write_line(std::string_view line) {
  std::string whole;
  whole.reserve(line.size() + 1);
  whole.append(line).push_back('\n');
  return write(whole);
}

bool StandardOutput::write(std::string_view bytes) {
  if (failed_) return false;
  if (is_terminal_) errors_.clear_progress();
  const core::WriteOutcome outcome = core::write_fully(descriptor_, bytes);
  if (outcome.written) return true;
  failed_ = true;
  // A reader that went away (| head -1) is no error worth a word.
  if (!outcome.reader_gone) errors_.report("cannot write to standard output: " + outcome.error);
  return false;
}

bool StandardOutput::reader_gone() const { return failed_ || core::reader_gone(descriptor_); }

StandardError::StandardError(int descriptor, std::string_view program)
    : descriptor_(descriptor),
      is_terminal_(core::is_terminal(descriptor)),
      prefix_(std::string(program) + ": ") {}

void StandardError::report(std::string_view message) {
  clear_progress();
  std::string line = prefix_;
  line.append(message).push_back('\n');
  write_all(line);
}

void StandardError::progress(std::string_view text) {
  if (!is_terminal_) return;
  std::string line = "\r" + prefix_;
  line.append(text).append("\x1b[K");
  write_all(line);
  progress_shown_ = true;
}

void StandardError::clear_progress() {
  if (!progress_shown_) return;
  write_all("\r\x1b[K");
  progress_shown_ = false;
}

void StandardError::write_all(std::string_view bytes) {
  // Nowhere left to tell about a failing standard error.
  core::write_fully(descriptor_, bytes);
}

}  // namespace quorvel::front
