// Standard output and standard error as quorvel-cli and the host use them: whole lines,
// write errors noticed, a closed pipe ending the run quietly, and one
// progress line on standard error when it is a terminal.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::front {

class StandardError;

class StandardOutput final {
 public:
  explicit StandardOutput(StandardError& errors, int descriptor = 1);

  // Writes the line and a line feed; false once the output is gone (a closed
  // pipe ends quietly, any other failure is reported once).
  bool write_line(std::string_view line);
  // The bytes as they stand, with no line feed added.
  bool write(std::string_view bytes);
  bool failed() const { return failed_; }
  // The reading end of a pipe has closed, so nothing written would arrive.
  bool reader_gone() const;

 private:
  StandardError& errors_;
  int descriptor_;
  bool is_terminal_;  // then it likely shares the screen with the progress line
  bool failed_ = false;
};

class StandardError final {
 public:
  // program: what each line starts with (the native-messaging host shares these streams' habits).
  explicit StandardError(int descriptor = 2, std::string_view program = "quorvel-cli");

  // The program's name, ": " and the message, on a line of its own.
  void report(std::string_view message);
  // Replaces the progress line; nothing unless standard error is a terminal.
  void progress(std::string_view text);
  void clear_progress();

 private:
  void write_all(std::string_view bytes);

  int descriptor_;
  bool is_terminal_;
  bool progress_shown_ = false;
  std::string prefix_;
};

}  // namespace quorvel::front
