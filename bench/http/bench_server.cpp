/*
 * Serves one generated body over loopback from a background thread. The constructor listens on a
 * port the system picks, reads it back and only then starts the thread, so url() works as soon as
 * construction ends. The thread takes one connection at a time, reads to the blank line, and sends
 * the same reply whatever was asked. The destructor raises a flag that the thread checks between
 * connections.
 */
#include "bench_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace quorvel::bench {

namespace {

bool send_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The head is read only to find its end, then dropped; false means the client closed or the
// receive failed first.
bool read_request_head(int fd) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

BenchServer::BenchServer(std::uint64_t body_size) : body_size_(body_size) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_fd_, 128) != 0)
    throw std::runtime_error("bench server: cannot listen on 127.0.0.1");
  // The port was left at zero, so bind chose a free one and getsockname tells which.
  socklen_t len = sizeof addr;
  ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { serve(); });
}

BenchServer::~BenchServer() {
  stopping_ = true;
  // The socket is closed after the join because the thread still polls it until then.
  thread_.join();
  ::close(listen_fd_);
}

std::string BenchServer::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/body"; }

void BenchServer::serve() {
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                           std::to_string(body_size_) + "\r\nConnection: close\r\n\r\n";
  // At most 1 MiB is held: a body of 2.5 MiB goes out as 1, 1 and 0.5 MiB.
  const std::string chunk(std::min<std::uint64_t>(body_size_, 1 << 20), 'q');
  while (!stopping_) {
    pollfd p{listen_fd_, POLLIN, 0};
    // The 50 ms timeout lets an idle server notice stopping_ without a new connection.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) continue;
    if (read_request_head(fd) && send_all(fd, head.data(), head.size())) {
      for (std::uint64_t left = body_size_; left > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
        if (!send_all(fd, chunk.data(), n)) break;
        left -= n;
      }
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
  }
}

}  // namespace quorvel::bench
