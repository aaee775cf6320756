/*
 * Checks that closed standard descriptors are filled with the null device and open ones keep their
 * file. The first case runs in a forked child, which reports through its exit status, as closing 0
 * to 2 in the test process would cut off its own output.
 */
#include "core/standard_descriptors.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvel::core {
namespace {

bool is_null_device(int descriptor, const struct stat& null_device) {
  struct stat status {};
  // st_rdev names the device a node stands for, so any node for the null device matches, whatever
  // its path.
  return ::fstat(descriptor, &status) == 0 && S_ISCHR(status.st_mode) &&
         status.st_rdev == null_device.st_rdev;
}

// In a child started with 0, 1 and 2 closed: each becomes /dev/null, and a
// pipe made afterwards takes none of them.
TEST(StandardDescriptors, ClosedOnesBecomeTheNullDevice) {
  struct stat null_device {};
  ASSERT_EQ(::stat("/dev/null", &null_device), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) ::close(descriptor);
    // The child leaves through _exit with a code, never through an assertion, so it does not go on
    // to run the parent's remaining tests or exit handlers.
    if (!open_closed_standard_descriptors()) ::_exit(10);
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
      if (!is_null_device(descriptor, null_device)) ::_exit(11 + descriptor);
    }
    int ends[2];
    // pipe takes the lowest free numbers, so a standard descriptor left closed would turn up here.
    if (::pipe(ends) != 0 || ends[0] <= 2 || ends[1] <= 2) ::_exit(20);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit status has a meaning only if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "10: not opened, 11-13: that descriptor is not /dev/null, 20: a pipe took one";
}

TEST(StandardDescriptors, OpenOnesAreLeftAsTheyAre) {
  struct stat before {};
  ASSERT_EQ(::fstat(STDOUT_FILENO, &before), 0);
  EXPECT_TRUE(open_closed_standard_descriptors());
  struct stat after {};
  ASSERT_EQ(::fstat(STDOUT_FILENO, &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(before.st_dev, after.st_dev);
}

}  // namespace
}  // namespace quorvel::core
