/*
 * Makes, fills and closes pipes through the C runtime, in binary mode and with a 64 KiB buffer so
 * tests can write before reading.
 */
#include <fcntl.h>
#include <io.h>

#include "test_pipe.h"

namespace quorvel::cli {

TestPipe make_test_pipe() {
  int ends[2] = {-1, -1};
  if (_pipe(ends, 64 * 1024, _O_BINARY) != 0) return {};
  return {ends[0], ends[1]};
}

bool write_to(int descriptor, std::string_view bytes) {
  return _write(descriptor, bytes.data(), static_cast<unsigned>(bytes.size())) ==
         static_cast<int>(bytes.size());
}

void close_descriptor(int descriptor) { _close(descriptor); }

}  // namespace quorvel::cli
