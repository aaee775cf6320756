#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include "core/standard_descriptors.h"

namespace quorvel::core {
namespace {

// Standard input closed in this process: it becomes the null device (read
// gives the end at once), and a pipe made afterwards takes none of 0, 1, 2.
TEST(StandardDescriptors, ClosedInputBecomesTheNullDevice) {
  ASSERT_EQ(_close(0), 0);
  ASSERT_TRUE(open_closed_standard_descriptors());
  char byte = 0;
  EXPECT_EQ(_read(0, &byte, 1), 0);
  EXPECT_EQ(GetStdHandle(STD_INPUT_HANDLE), reinterpret_cast<HANDLE>(_get_osfhandle(0)));
  int ends[2];
  ASSERT_EQ(_pipe(ends, 64, _O_BINARY), 0);
  EXPECT_GT(ends[0], 2);
  EXPECT_GT(ends[1], 2);
  _close(ends[0]);
  _close(ends[1]);
}

TEST(StandardDescriptors, OpenOnesAreLeftAsTheyAre) {
  const intptr_t before = _get_osfhandle(2);
  EXPECT_TRUE(open_closed_standard_descriptors());
  EXPECT_EQ(_get_osfhandle(2), before);
}

}  // namespace
}  // namespace quorvel::core
