// Lines from a descriptor (standard input), one at a time, up to a limit on
// what is held unread; a wait for input ends when the run is interrupted. Each
// line, and the rest, come through input_text.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>

namespace quorvel::cli {

class LineReader final {
 public:
  // wake: a descriptor that becomes readable when reading should stop; -1 for
  // none. Reading stops once more than `limit` bytes are held that were not
  // handed out: a text read whole, or a single line.
  LineReader(int descriptor, int wake, std::size_t limit = std::numeric_limits<std::size_t>::max());

  // The next line without its line feed (a last line may lack one); nothing
  // at the end of input, after a read error, or once woken.
  std::optional<std::string> next_line();
  // Every byte not yet handed out, up to the end of input (or until woken), as it stands.
  std::string rest();
  // More than the limit came: what was handed out is not the whole input.
  bool over_limit() const { return over_limit_; }

 private:
  bool fill();

  int descriptor_;
  int wake_;
  std::string buffer_;
  std::size_t start_ = 0;
  bool ended_ = false;
  std::size_t limit_;
  bool over_limit_ = false;
};

}  // namespace quorvel::cli
