// A program on the core maps libcurl only once it needs it: a window reading a
// local catalogue never does, and the libraries behind libcurl cost its start
// time and memory. Only a fresh process shows that, so this is a program of its own.
#include <gtest/gtest.h>

#include "core/retry_after.h"
#include "support/mapped_library.h"

namespace quorvel::core {
namespace {

bool curl_mapped() { return quorvel::testing::library_mapped("libcurl"); }

// Before any test runs: what the program mapped as it was loaded.
const bool mapped_at_start = curl_mapped();

TEST(CoreCurlOnDemand, IsNotMappedAtStartAndAnHttpDateOpensIt) {
  EXPECT_FALSE(mapped_at_start);
  // 1994-11-06 08:49:37 UTC; the date asks for 10 s more.
  EXPECT_EQ(
      retry_after(503, "HTTP/1.1 503 x\r\nRetry-After: Sun, 06 Nov 1994 08:49:47 GMT\r\n\r\n", 784111777),
      std::chrono::seconds(10));
  EXPECT_TRUE(curl_mapped());
}

}  // namespace
}  // namespace quorvel::core
