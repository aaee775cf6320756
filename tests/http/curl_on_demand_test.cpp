// libcurl is opened by the first request, so a process that makes none (the
// window reading a local catalogue) never maps it; a program of its own, as
// only a fresh process shows that.
#include <gtest/gtest.h>
#include <link.h>

#include <string_view>

#include "http_test_helpers.h"
#include "support/loopback_server.h"

namespace quorvel::http {
namespace {

bool curl_mapped() {
  bool found = false;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* found_it) {
        if (std::string_view(info->dlpi_name).find("libcurl") != std::string_view::npos)
          *static_cast<bool*>(found_it) = true;
        return 0;
      },
      &found);
  return found;
}

TEST(CurlOnDemand, IsMappedByTheFirstRequestAndServesIt) {
  EXPECT_FALSE(curl_mapped());
  LoopbackServer server(always({http_reply(200, "OK", "body")}));
  const Exchange answered = exchange(get(server.base_url() + "/", 10));
  EXPECT_TRUE(curl_mapped());
  EXPECT_EQ(answered.result, "body");
}

}  // namespace
}  // namespace quorvel::http
