/*
 * Makes, fills and closes pipes through POSIX calls; a failed pipe leaves both ends at -1, and a
 * short write counts as failure.
 */
#include <unistd.h>

#include "test_pipe.h"

namespace quorvel::cli {

TestPipe make_test_pipe() {
  int ends[2] = {-1, -1};
  if (::pipe(ends) != 0) return {};
  return {ends[0], ends[1]};
}

bool write_to(int descriptor, std::string_view bytes) {
  return ::write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

void close_descriptor(int descriptor) { ::close(descriptor); }

}  // namespace quorvel::cli
