/*
 * Reads one request from each connection, records it, and then connects to the port it names. A
 * CONNECT is answered first and the connection becomes a plain byte tunnel; any other request is
 * rewritten for the target server and sent on. Both ways end in the same relay loop, which also
 * carries the reply back. The record is shared by the connection threads under a mutex.
 */
#include "support/loopback_proxy.h"

#include <atomic>
#include <mutex>
#include <optional>

#include "support/loopback_listener.h"
#include "support/request_reader.h"
#include "support/socket_io.h"

namespace quorvel::testing {

namespace {

struct ProxyLog {
  std::mutex mutex;
  std::vector<RecordedRequest> requests;
};

constexpr std::string_view loopback_host = "127.0.0.1:";

// The port of a "127.0.0.1:PORT" authority; nothing for any other host.
std::optional<int> loopback_port(std::string_view authority) {
  // The prefix includes the colon, so an address without a port is refused as well.
  if (!authority.starts_with(loopback_host)) return std::nullopt;
  authority.remove_prefix(loopback_host.size());
  int port = 0;
  for (char c : authority) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + (c - '0');
  }
  // An empty port leaves 0 and is refused here; "8080" builds up as 8, 80, 808, 8080 and passes.
  return port > 0 && port < 65536 ? std::optional<int>(port) : std::nullopt;
}

// Copies bytes both ways until either side closes or the proxy stops.
void relay(SocketIo& client, SocketIo& server, const std::atomic<bool>& stopping) {
  char buf[65536];
  while (!stopping) {
    const auto ready = wait_either_readable(client.fd(), server.fd());
    if (!ready) return;
    // Turn 0 carries client to server and turn 1 the reverse, so when both are ready each gets one
    // read per round.
    for (int i = 0; i < 2; ++i) {
      if (!(i == 0 ? ready->first : ready->second)) continue;
      SocketIo& from = i == 0 ? client : server;
      SocketIo& to = i == 0 ? server : client;
      long n = from.receive(buf, sizeof buf);
      // The test for zero or less must come first: a negative count cast to size_t would become a
      // huge length.
      if (n <= 0 || !to.send_all(std::string_view(buf, static_cast<std::size_t>(n)))) return;
    }
  }
}

void tunnel(SocketIo& client, const RecordedRequest& request, const std::atomic<bool>& stopping) {
  const auto port = loopback_port(request.target);
  // A refused target and a failed connection both end as -1, so the client gets 403 for either.
  const int fd = port ? connect_to_loopback(*port) : -1;
  if (fd < 0) {
    client.send_all("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
    return;
  }
  SocketIo server(fd, nullptr);
  // Has to go out before relaying, as a client holds back its own traffic until the tunnel is
  // confirmed.
  client.send_all("HTTP/1.1 200 Connection established\r\n\r\n");
  relay(client, server, stopping);
}

void forward(SocketIo& client, const RecordedRequest& request, const std::atomic<bool>& stopping) {
  constexpr std::string_view scheme = "http://";
  std::string_view target = request.target;
  const auto path_start = target.find('/', scheme.size());
  const auto port = target.starts_with(scheme) && path_start != std::string_view::npos
                        ? loopback_port(target.substr(scheme.size(), path_start - scheme.size()))
                        : std::nullopt;
  const int fd = port ? connect_to_loopback(*port) : -1;
  if (fd < 0) {
    client.send_all("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return;
  }
  SocketIo server(fd, nullptr);
  const std::string origin_form = request.method + " " + std::string(target.substr(path_start)) +
                                  request.raw.substr(request.raw.find(' ', request.method.size() + 1));
  if (server.send_all(origin_form)) relay(client, server, stopping);
}

void serve_connection(ProxyLog* s, int fd, const std::atomic<bool>& stopping) {
  SocketIo client(fd, nullptr);
  RecordedRequest request;
  if (!read_request(client, stopping, request)) return;
  {
    std::lock_guard lock(s->mutex);
    // Recorded before anything is forwarded, so a test that has its reply also finds the request
    // here.
    s->requests.push_back(request);
  }
  if (request.method == "CONNECT")
    tunnel(client, request, stopping);
  else
    forward(client, request, stopping);
}

}  // namespace

struct LoopbackProxy::State {
  ProxyLog log;
  std::unique_ptr<LoopbackListener> listener;  // last: joins its threads before the log goes
};

LoopbackProxy::LoopbackProxy() : state_(std::make_shared<State>()) {
  state_->listener = std::make_unique<LoopbackListener>(
      [s = &state_->log](int fd, const std::atomic<bool>& stopping) { serve_connection(s, fd, stopping); });
}

LoopbackProxy::~LoopbackProxy() { state_->listener.reset(); }

int LoopbackProxy::port() const { return state_->listener->port(); }

std::string LoopbackProxy::address() const { return "127.0.0.1:" + std::to_string(port()); }

std::vector<RecordedRequest> LoopbackProxy::requests() const {
  std::lock_guard lock(state_->log.mutex);
  return state_->log.requests;
}

}  // namespace quorvel::testing
