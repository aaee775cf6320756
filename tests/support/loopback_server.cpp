/*
 * Answers one request per connection: after an optional TLS handshake the request is read and
 * recorded, the handler picks a reply, and the reply's bytes and pauses are played out in order.
 * Connections run on threads of their own and share the handler and the record, of which only the
 * record is locked. Waits are cut into short slices that watch the stopping flag, so destroying
 * the server does not have to sit out a long scripted delay.
 */
#include "support/loopback_server.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "support/loopback_listener.h"
#include "support/request_reader.h"
#include "support/socket_io.h"
#include "support/tls_identity.h"

namespace quorvel::testing {

namespace {

struct ServerCore {
  LoopbackServer::Handler handler;
  SSL_CTX* tls = nullptr;
  std::mutex mutex;
  std::vector<RecordedRequest> requests;
};

void sleep_unless_stopping(std::chrono::milliseconds d, const std::atomic<bool>& stopping) {
  // The steady clock keeps the wait right when the system time changes. A zero delay returns at
  // once.
  auto until = std::chrono::steady_clock::now() + d;
  while (!stopping && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void send_reply(SocketIo& io, const ScriptedReply& reply, const std::atomic<bool>& stopping) {
  if (!io.send_all(reply.bytes)) return;
  // The pause follows the last byte too, so three bytes at 100 ms take about 300 ms.
  for (std::size_t i = 0; i < reply.dripped.size() && !stopping; ++i) {
    if (!io.send_all(std::string_view(reply.dripped).substr(i, 1))) return;
    sleep_unless_stopping(reply.drip_interval, stopping);
  }
}

void serve_connection(ServerCore* s, int fd, const std::atomic<bool>& stopping) {
  SocketIo io(fd, s->tls);
  RecordedRequest request;
  // If the handshake or the read fails, nothing is recorded and the handler is not called.
  if (io.handshake(stopping) && read_request(io, stopping, request)) {
    {
      std::lock_guard lock(s->mutex);
      s->requests.push_back(request);
    }
    // Called outside the lock, so a handler may run on several threads at once and must guard
    // state of its own. It can call requests() without a deadlock, and finds the current request
    // there.
    ScriptedReply reply = s->handler(request);
    sleep_unless_stopping(reply.delay_before, stopping);
    send_reply(io, reply, stopping);
    sleep_unless_stopping(reply.delay_between, stopping);
    while (reply.keep_open_after && !stopping) sleep_unless_stopping(std::chrono::milliseconds(50), stopping);
    if (reply.reset_at_end) io.reset_on_close();
  }
}

}  // namespace

struct LoopbackServer::State {
  ServerCore core;
  std::unique_ptr<LoopbackListener> listener;  // last: joins its threads before the core goes
};

LoopbackServer::LoopbackServer(Handler handler) : LoopbackServer(std::move(handler), nullptr) {}

LoopbackServer::LoopbackServer(Handler handler, const TlsIdentity& tls)
    : LoopbackServer(std::move(handler), &tls) {}

LoopbackServer::LoopbackServer(Handler handler, const TlsIdentity* tls) : state_(std::make_shared<State>()) {
  // Handler and TLS context are set before the listener exists, since a connection may arrive as
  // soon as it does.
  state_->core.handler = std::move(handler);
  state_->core.tls = tls ? tls->server_context() : nullptr;
  state_->listener = std::make_unique<LoopbackListener>(
      [s = &state_->core](int fd, const std::atomic<bool>& stopping) { serve_connection(s, fd, stopping); });
}

LoopbackServer::~LoopbackServer() { state_->listener.reset(); }

int LoopbackServer::port() const { return state_->listener->port(); }

std::string LoopbackServer::base_url() const {
  return std::string(state_->core.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port());
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
  std::lock_guard lock(state_->core.mutex);
  return state_->core.requests;
}

std::string http_reply(int status, std::string_view reason, std::string_view body,
                       std::string_view extra_header_lines) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
  out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  out += "Connection: close\r\n";
  // Each extra line must bring its own CRLF, because the blank line that ends the headers follows
  // directly.
  out += extra_header_lines;
  out += "\r\n";
  out += body;
  return out;
}

LoopbackServer::Handler serve_files(std::vector<std::pair<std::string, std::string>> files) {
  // The handler owns the files and only reads them, so connections can share it without a lock.
  return [files = std::move(files)](const RecordedRequest& request) {
    // Without a '?' find returns npos and substr keeps the whole target; "/a?x=1" becomes "/a".
    std::string path = request.target.substr(0, request.target.find('?'));
    // The first match wins when a path is listed twice. Comparison is exact, including case.
    for (const auto& [name, body] : files)
      if (name == path) return ScriptedReply{http_reply(200, "OK", body)};
    return ScriptedReply{http_reply(404, "Not Found", "not found")};
  };
}

}  // namespace quorvel::testing
