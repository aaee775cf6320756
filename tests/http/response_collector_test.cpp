// How the response's header blocks and body are gathered as libcurl hands
// them over.
#include "http/response_collector.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quorvel::http {
namespace {

constexpr std::size_t gibibyte = std::size_t{1} << 30;

ResponseCollector after_headers(std::string_view status_line) {
  ResponseCollector collector;
  collector.add_header_line(status_line);
  collector.add_header_line("\r\n");
  return collector;
}

// The announced length is the server's word only: the room reserved for the
// body stops at 1 GiB, however much is announced.
TEST(ResponseCollector, ReservesTheAnnouncedLengthUpTo1GiB) {
  struct Case {
    std::int64_t announced;
    std::size_t least_room;
    std::size_t most_room;
  };
  const Case cases[] = {
      {-1, 3, 64},                                         // unknown: only what arrives
      {0, 3, 64},                                          // nothing announced
      {4096, 4096, 2 * 4096},                              // the announced length
      {std::int64_t{1} << 40, gibibyte, gibibyte + 4096},  // a terabyte announced: 1 GiB
      {INT64_MAX, gibibyte, gibibyte + 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.announced);
    ResponseCollector collector = after_headers("HTTP/1.1 200 OK\r\n");
    collector.add_body("abc", c.announced);
    text::Bytes body = collector.take_body();
    EXPECT_EQ(body, "abc");
    EXPECT_GE(body.capacity(), c.least_room);
    EXPECT_LE(body.capacity(), c.most_room);
  }
}

TEST(ResponseCollector, InterimRepliesAreNotCountedAndTheFinalBlockIsKept) {
  ResponseCollector collector = after_headers("HTTP/1.1 100 Continue\r\n");
  EXPECT_EQ(collector.completed_responses(), 0);
  collector.add_header_line("HTTP/1.1 103 Early Hints\r\n");
  collector.add_header_line("Link: </s.css>; rel=preload\r\n");
  collector.add_header_line("\r\n");
  EXPECT_EQ(collector.completed_responses(), 0);
  collector.add_header_line("HTTP/1.1 200 OK\r\n");
  collector.add_header_line("Content-Length: 2\r\n");
  collector.add_header_line("\r\n");
  collector.add_body("ok", 2);
  EXPECT_EQ(collector.completed_responses(), 1);
  EXPECT_EQ(collector.header_block(), "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n");
  EXPECT_EQ(collector.take_body(), "ok");
}

}  // namespace
}  // namespace quorvel::http
