// The loopback servers over each platform's sockets: what a test sends
// arrives as sent, what a handler answers goes out as answered, and the proxy
// reaches only 127.0.0.1.
#include <gtest/gtest.h>

#include <string>

#include "support/loopback_proxy.h"
#include "support/loopback_server.h"
#include "support/socket_io.h"

namespace quorvel::testing {
namespace {

// A test's end of a connection to 127.0.0.1:port.
class Client {
 public:
  explicit Client(int port) : io_(connect_to_loopback(port), nullptr) {}

  bool send(std::string_view bytes) { return io_.fd() >= 0 && io_.send_all(bytes); }
  // What arrives until `end` has (or, when it is empty, until the peer closes).
  std::string read_until(std::string_view end = {}) {
    std::string bytes;
    char buffer[4096];
    while (end.empty() || bytes.find(end) == std::string::npos) {
      const long n = io_.receive(buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }

 private:
  SocketIo io_;
};

std::string exchange(int port, std::string_view request) {
  Client client(port);
  return client.send(request) ? client.read_until() : "(not sent)";
}

LoopbackServer::Handler answer(std::string body) {
  return [body](const RecordedRequest&) { return ScriptedReply{http_reply(200, "OK", body)}; };
}

TEST(LoopbackServer, RecordsTheRequestAndSendsTheReplyAsScripted) {
  LoopbackServer server(answer("右"));
  const std::string request = "POST /a?b=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\n\r\nabc";

  EXPECT_EQ(exchange(server.port(), request), http_reply(200, "OK", "右"));

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].raw, request);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/a?b=1");
  EXPECT_EQ(requests[0].headers, "Host: 127.0.0.1\r\nContent-Length: 3\r\n\r\n");
  EXPECT_EQ(requests[0].body, "abc");
}

TEST(LoopbackServer, ServesRequestsThatOverlap) {
  LoopbackServer server(answer("x"));
  Client held(server.port());  // sends nothing until the second is answered
  EXPECT_EQ(exchange(server.port(), "GET /second HTTP/1.1\r\n\r\n"), http_reply(200, "OK", "x"));
}

TEST(LoopbackProxy, ForwardsAndTunnelsToLoopbackOnly) {
  LoopbackServer server(answer("through"));
  LoopbackProxy proxy;
  const std::string authority = "127.0.0.1:" + std::to_string(server.port());

  EXPECT_EQ(exchange(proxy.port(), "GET http://" + authority + "/p HTTP/1.1\r\n\r\n"),
            http_reply(200, "OK", "through"));
  Client tunnel(proxy.port());
  ASSERT_TRUE(tunnel.send("CONNECT " + authority + " HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(tunnel.read_until("\r\n\r\n"), "HTTP/1.1 200 Connection established\r\n\r\n");
  ASSERT_TRUE(tunnel.send("GET /t HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(tunnel.read_until(), http_reply(200, "OK", "through"));
  EXPECT_EQ(exchange(proxy.port(), "CONNECT elsewhere.invalid:80 HTTP/1.1\r\n\r\n"),
            "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");

  const auto seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].target, "/p");
  EXPECT_EQ(seen[1].target, "/t");
}

}  // namespace
}  // namespace quorvel::testing
