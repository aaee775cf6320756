#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace quorvel::testing {

struct LoopbackServer::State {
  Handler handler;
  int listen_fd = -1;
  int port = 0;
  std::atomic<bool> stopping{false};
  mutable std::mutex mutex;
  std::vector<RecordedRequest> requests;
  std::vector<std::thread> connections;
  std::thread acceptor;
};

namespace {

bool wait_readable(int fd, const std::atomic<bool>& stopping) {
  while (!stopping) {
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, 50);
    if (r > 0) return true;
    if (r < 0) return false;
  }
  return false;
}

void sleep_unless_stopping(std::chrono::milliseconds d, const std::atomic<bool>& stopping) {
  auto until = std::chrono::steady_clock::now() + d;
  while (!stopping && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

std::size_t content_length(std::string_view headers) {
  std::string lower(headers);
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  return std::strtoull(lower.c_str() + at + 17, nullptr, 10);
}

// Reads one request; false when the peer went away before a whole head arrived.
bool read_request(int fd, const std::atomic<bool>& stopping, RecordedRequest& out) {
  std::string data;
  char buf[65536];
  std::size_t head_end = std::string::npos;
  std::size_t need = 0;
  for (;;) {
    if (head_end == std::string::npos) {
      head_end = data.find("\r\n\r\n");
      if (head_end != std::string::npos) need = head_end + 4 + content_length(data.substr(0, head_end + 2));
    }
    if (head_end != std::string::npos && data.size() >= need) break;
    if (!wait_readable(fd, stopping)) return false;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    data.append(buf, static_cast<std::size_t>(n));
  }
  out.raw = data.substr(0, need);
  auto line_end = out.raw.find("\r\n");
  std::string_view line(out.raw.data(), line_end);
  auto sp1 = line.find(' ');
  auto sp2 = line.find(' ', sp1 + 1);
  out.method = std::string(line.substr(0, sp1));
  out.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
  out.headers = out.raw.substr(line_end + 2, head_end + 4 - (line_end + 2));
  out.body = out.raw.substr(head_end + 4);
  return true;
}

void send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void serve_connection(const std::shared_ptr<LoopbackServer::State>& s, int fd) {
  RecordedRequest request;
  if (read_request(fd, s->stopping, request)) {
    {
      std::lock_guard lock(s->mutex);
      s->requests.push_back(request);
    }
    ScriptedReply reply = s->handler(request);
    sleep_unless_stopping(reply.delay_before, s->stopping);
    send_all(fd, reply.bytes);
    sleep_unless_stopping(reply.delay_between, s->stopping);
    while (reply.keep_open_after && !s->stopping) sleep_unless_stopping(std::chrono::milliseconds(50), s->stopping);
  }
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

}  // namespace

LoopbackServer::LoopbackServer(Handler handler) : state_(std::make_shared<State>()) {
  state_->handler = std::move(handler);
  state_->listen_fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(state_->listen_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(state_->listen_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(state_->listen_fd, 64) != 0)
    throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
  socklen_t len = sizeof addr;
  ::getsockname(state_->listen_fd, reinterpret_cast<sockaddr*>(&addr), &len);
  state_->port = ntohs(addr.sin_port);
  state_->acceptor = std::thread([s = state_] {
    while (wait_readable(s->listen_fd, s->stopping)) {
      int fd = ::accept(s->listen_fd, nullptr, nullptr);
      if (fd < 0) continue;
      std::lock_guard lock(s->mutex);
      s->connections.emplace_back([s, fd] { serve_connection(s, fd); });
    }
  });
}

LoopbackServer::~LoopbackServer() {
  state_->stopping = true;
  state_->acceptor.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(state_->mutex);
    connections.swap(state_->connections);
  }
  for (auto& t : connections) t.join();
  ::close(state_->listen_fd);
}

int LoopbackServer::port() const { return state_->port; }

std::string LoopbackServer::base_url() const { return "http://127.0.0.1:" + std::to_string(state_->port); }

std::vector<RecordedRequest> LoopbackServer::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

std::string http_reply(int status, std::string_view reason, std::string_view body,
                       std::string_view extra_header_lines) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
  out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  out += "Connection: close\r\n";
  out += extra_header_lines;
  out += "\r\n";
  out += body;
  return out;
}

LoopbackServer::Handler serve_files(std::vector<std::pair<std::string, std::string>> files) {
  return [files = std::move(files)](const RecordedRequest& request) {
    std::string path = request.target.substr(0, request.target.find('?'));
    for (const auto& [name, body] : files)
      if (name == path) return ScriptedReply{http_reply(200, "OK", body)};
    return ScriptedReply{http_reply(404, "Not Found", "not found")};
  };
}

}  // namespace quorvel::testing
