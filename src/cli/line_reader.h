// Lines from a descriptor (standard input), one at a time, without a limit on
// their length; a wait for input ends when the run is interrupted. Each line,
// and the rest, come through input_text.
#pragma once

#include <optional>
#include <string>

namespace quorvel::cli {

class LineReader final {
 public:
  // wake: a descriptor that becomes readable when reading should stop; -1 for none.
  LineReader(int descriptor, int wake);

  // The next line without its line feed (a last line may lack one); nothing
  // at the end of input, after a read error, or once woken.
  std::optional<std::string> next_line();
  // Every byte not yet handed out, up to the end of input (or until woken), as it stands.
  std::string rest();

 private:
  bool fill();

  int descriptor_;
  int wake_;
  std::string buffer_;
  std::size_t start_ = 0;
  bool ended_ = false;
};

}  // namespace quorvel::cli
