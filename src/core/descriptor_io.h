// Reading and writing a descriptor (standard input, output, error, a pipe) on
// the system's own calls, for the front ends that speak through them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quorvel::core {

inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

// A terminal, or on Windows a console.
bool is_terminal(int descriptor);

struct WriteOutcome {
  bool written = true;
  bool reader_gone = false;  // the reading end of a pipe has closed
  std::string error;         // English, when not written
};

// Every byte, short writes and interruptions retried. A Windows console is
// given the characters the UTF-8 bytes spell, right in any code page.
WriteOutcome write_fully(int descriptor, std::string_view bytes);

// Some bytes into the buffer: their number, 0 at the end of input, below 0 on
// failure; an interrupted read is retried. From a Windows console the
// characters typed, as UTF-8 with plain line feeds.
long read_some(int descriptor, char* buffer, std::size_t size);

// As read_some, but 0 once `wake` (when not -1) becomes readable, whether a
// read is under way or not.
long read_unless_woken(int descriptor, int wake, char* buffer, std::size_t size);

// Makes a read_unless_woken under way see that its wake descriptor has become
// readable; call after writing to it. Where poll watches both (Linux) nothing
// more is needed.
void end_woken_reads();

// The reading end of a pipe on this descriptor has closed.
bool reader_gone(int descriptor);

// What is typed at the terminal is not shown while this lives.
class HiddenTyping final {
 public:
  explicit HiddenTyping(int descriptor);
  ~HiddenTyping();
  HiddenTyping(const HiddenTyping&) = delete;
  HiddenTyping& operator=(const HiddenTyping&) = delete;
  // False when the descriptor is no terminal, so nothing was hidden.
  bool active() const { return saved_ != nullptr; }

 private:
  struct Saved;
  int descriptor_;
  std::unique_ptr<Saved> saved_;
};

}  // namespace quorvel::core
