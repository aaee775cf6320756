// A pipe for tests of what reads or writes a descriptor, on the system's own calls.
#pragma once

#include <string_view>

namespace quorvel::cli {

struct TestPipe {
  int read_end = -1;
  int write_end = -1;
};

// Large enough for every input the tests write before reading.
TestPipe make_test_pipe();
bool write_to(int descriptor, std::string_view bytes);
void close_descriptor(int descriptor);

}  // namespace quorvel::cli
