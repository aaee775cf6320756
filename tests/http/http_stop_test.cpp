// request_stop() ends every transfer for good, so it has a test program of its own.
#include <gtest/gtest.h>

#include <thread>

#include "http/event_pump.h"
#include "http_test_helpers.h"
#include "support/loopback_server.h"
#include "wine_faults.h"

namespace quorvel::http {
namespace {

using namespace std::chrono_literals;

TEST(Stop, EndsStalledTransfersInTheirStageAndEveryLaterOneAtOnce) {
  QUORVEL_SKIP_ON_WINE_FAULT(WineFault::silent_server_holds_up_others);
  LoopbackServer silent(always({http_reply(200, "OK", "x"), 20s}));
  LoopbackServer stalling(always({"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial", 0ms, 0ms, true}));
  Exchange waiting_for_headers;
  Exchange reading_body;
  std::thread first([&] { waiting_for_headers = exchange(get(silent.base_url() + "/", 30)); });
  std::thread second([&] { reading_body = exchange(get(stalling.base_url() + "/", 30)); });
  std::this_thread::sleep_for(500ms);
  const auto stopped_at = std::chrono::steady_clock::now();
  request_stop();
  first.join();
  second.join();
  const auto stop_took = std::chrono::steady_clock::now() - stopped_at;

  EXPECT_LT(stop_took, 1s);
  EXPECT_EQ(readable(waiting_for_headers.response.message), "712 服务器未响应!");
  EXPECT_EQ(reading_body.response.message, "200 OK");
  EXPECT_EQ(reading_body.result, "partial");

  const Exchange later = exchange(get(silent.base_url() + "/", 30));
  EXPECT_EQ(readable(later.response.message), "711 发送请求失败!");
  EXPECT_LT(later.took, 1s);
  EXPECT_EQ(silent.requests().size(), 1u);
}

}  // namespace
}  // namespace quorvel::http
