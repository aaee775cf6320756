/*
 * Gives the loopback test servers their sockets on POSIX systems, with OpenSSL on top where a
 * context is passed. A SocketIo takes over a connected descriptor and closes it in its destructor.
 * Waits on a stopping flag run in polls of 50 ms, so a thread notices the flag soon after it is
 * set. With TLS, handshake takes the server's part and has to succeed before receive and send_all
 * can carry data.
 */
#include "support/socket_io.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace quorvel::testing {

namespace {

sockaddr_in loopback_address(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  return addr;
}

}  // namespace

// Ignoring the signal holds for the whole process; a write to a closed connection then returns an
// error, which send_all reports as false.
void prepare_sockets() {
  // TLS writes cannot ask for MSG_NOSIGNAL.
  std::signal(SIGPIPE, SIG_IGN);
}

int listen_on_loopback(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // Port 0 lets the kernel choose a free port; getsockname below reads back which one it chose.
  sockaddr_in addr = loopback_address(0);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0)
    throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

bool wait_socket_readable(int fd, const std::atomic<bool>& stopping) {
  while (!stopping) {
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, 50);
    if (r > 0) return true;
    if (r < 0) return false;
  }
  return false;
}

int accept_connection(int listen_fd) { return ::accept(listen_fd, nullptr, nullptr); }

int connect_to_loopback(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr = loopback_address(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void close_socket(int fd) { ::close(fd); }

std::optional<ReadySockets> wait_either_readable(int first, int second) {
  pollfd fds[2] = {{first, POLLIN, 0}, {second, POLLIN, 0}};
  if (::poll(fds, 2, 50) < 0) return std::nullopt;
  // poll reports hang-ups and errors unasked. They count as ready, so that the caller's next read
  // finds the end or the error. A timeout gives two false values, not nullopt.
  constexpr short ready = POLLIN | POLLHUP | POLLERR;
  return ReadySockets{(fds[0].revents & ready) != 0, (fds[1].revents & ready) != 0};
}

SocketIo::SocketIo(int fd, SSL_CTX* tls) : fd_(fd) {
  // A safety net: no test server thread blocks for long on a silent peer.
  timeval limit{10, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  if (tls) {
    ssl_ = SSL_new(tls);
    SSL_set_fd(ssl_, fd_);
  }
}

SocketIo::~SocketIo() {
  if (ssl_) SSL_free(ssl_);
  // An orderly shutdown would send the peer a normal end before the reset, so it is skipped when a
  // reset was asked for.
  if (!reset_on_close_) ::shutdown(fd_, SHUT_RDWR);
  ::close(fd_);
}

void SocketIo::reset_on_close() {
  // A zero linger time makes close() send a reset.
  const linger abort_on_close{1, 0};
  reset_on_close_ = setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort_on_close, sizeof abort_on_close) == 0;
}

bool SocketIo::handshake(const std::atomic<bool>& stopping) {
  if (!ssl_) return true;
  // Waiting for the client's first bytes before SSL_accept lets a stop interrupt a connection on
  // which nothing is sent.
  return wait_socket_readable(fd_, stopping) && SSL_accept(ssl_) == 1;
}

bool SocketIo::wait_readable(const std::atomic<bool>& stopping) {
  // OpenSSL may hold decrypted bytes from a record already read off the socket. poll cannot see
  // those, so without this check the wait could go on with data at hand.
  if (ssl_ && SSL_pending(ssl_) > 0) return true;
  return wait_socket_readable(fd_, stopping);
}

long SocketIo::receive(char* buffer, std::size_t size) {
  if (ssl_) return SSL_read(ssl_, buffer, static_cast<int>(size));
  return ::recv(fd_, buffer, size, 0);
}

bool SocketIo::send_all(std::string_view bytes) {
  while (!bytes.empty()) {
    // Either call may take only part of the bytes; the loop goes on with the rest.
    long n = ssl_ ? SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()))
                  : ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace quorvel::testing
