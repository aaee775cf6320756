#include <gtest/gtest.h>

#include <algorithm>

#include "core/host_addresses.h"

namespace quorvel::core {
namespace {

// Winsock is started by the resolver itself: the first call in a process answers.
TEST(SystemResolver, AnswersWithoutAnEarlierStart) {
  const std::vector<std::string> found = system_host_addresses("localhost");
  EXPECT_TRUE(std::ranges::find(found, "127.0.0.1") != found.end() ||
              std::ranges::find(found, "::1") != found.end());
  EXPECT_TRUE(system_host_addresses("name.invalid").empty());
}

}  // namespace
}  // namespace quorvel::core
