/*
 * Gives the loopback test servers the same socket functions over Winsock, without TLS. Callers
 * keep sockets as int, so handle and descriptor convert at each Winsock call. Winsock has to be
 * started before a socket is made, which is why listening and connecting both call prepare_sockets
 * first. Waits on a stopping flag poll for 50 ms at a time, and a SocketIo closes the socket it
 * was given.
 */
#include <winsock2.h>

#include <stdexcept>

#include "support/socket_io.h"

namespace quorvel::testing {

namespace {

sockaddr_in loopback_address(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<u_short>(port));
  return addr;
}

// An fd of -1 widens to INVALID_SOCKET, so Winsock calls on a failed connection return an error.
SOCKET handle(int fd) { return static_cast<SOCKET>(fd); }

// INVALID_SOCKET is tested by name because callers recognise failure by -1.
int descriptor(SOCKET socket) { return socket == INVALID_SOCKET ? -1 : static_cast<int>(socket); }

}  // namespace

// The static initializer runs once even when several threads arrive together. Its result is kept,
// so after a failed start each later call throws too.
void prepare_sockets() {
  // Winsock wants starting once per process; it stays up until the end.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) throw std::runtime_error("loopback server: Winsock did not start");
}

int listen_on_loopback(int& port) {
  prepare_sockets();
  SOCKET fd = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // Exclusive: Winsock's SO_REUSEADDR would let another socket take the port.
  BOOL one = TRUE;
  ::setsockopt(fd, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&one), sizeof one);
  // Port 0 lets Windows choose a free port, which getsockname then reports.
  sockaddr_in addr = loopback_address(0);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0)
    throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
  int len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return descriptor(fd);
}

bool wait_socket_readable(int fd, const std::atomic<bool>& stopping) {
  while (!stopping) {
    // POLLRDNORM asks for ordinary data; on a listening socket it also signals a connection
    // waiting to be accepted.
    WSAPOLLFD p{handle(fd), POLLRDNORM, 0};
    int r = ::WSAPoll(&p, 1, 50);
    // A hang-up or error also makes the result positive, so true means that the next read will not
    // wait, not that it will yield bytes.
    if (r > 0) return true;
    if (r < 0) return false;
  }
  return false;
}

int accept_connection(int listen_fd) { return descriptor(::accept(handle(listen_fd), nullptr, nullptr)); }

int connect_to_loopback(int port) {
  prepare_sockets();
  SOCKET fd = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in addr = loopback_address(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::closesocket(fd);
    return -1;
  }
  return descriptor(fd);
}

void close_socket(int fd) { ::closesocket(handle(fd)); }

std::optional<ReadySockets> wait_either_readable(int first, int second) {
  WSAPOLLFD fds[2] = {{handle(first), POLLRDNORM, 0}, {handle(second), POLLRDNORM, 0}};
  if (::WSAPoll(fds, 2, 50) < 0) return std::nullopt;
  // A closed or failed connection counts as ready, so the caller goes on to read its end or error.
  // When the 50 ms pass without an event, both members are false; nullopt is kept for a failing
  // WSAPoll.
  constexpr short ready = POLLRDNORM | POLLHUP | POLLERR;
  return ReadySockets{(fds[0].revents & ready) != 0, (fds[1].revents & ready) != 0};
}

// The Windows test servers speak plain HTTP; a TLS identity cannot be made
// there (tls_identity_windows.cpp), so no context ever reaches this.
SocketIo::SocketIo(int fd, SSL_CTX*) : fd_(fd) {
  // A safety net: no test server thread blocks for long on a silent peer.
  const DWORD limit_ms = 10000;
  ::setsockopt(handle(fd_), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limit_ms),
               sizeof limit_ms);
  ::setsockopt(handle(fd_), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&limit_ms),
               sizeof limit_ms);
}

SocketIo::~SocketIo() {
  // Shutting down first would send an orderly end, which the reset is meant to replace.
  if (!reset_on_close_) ::shutdown(handle(fd_), SD_BOTH);
  ::closesocket(handle(fd_));
}

void SocketIo::reset_on_close() {
  // A zero linger time makes closesocket() send a reset.
  const linger abort_on_close{1, 0};
  // The flag is set only if the option took hold; otherwise the destructor still closes in the
  // orderly way.
  reset_on_close_ = ::setsockopt(handle(fd_), SOL_SOCKET, SO_LINGER,
                                 reinterpret_cast<const char*>(&abort_on_close), sizeof abort_on_close) == 0;
}

bool SocketIo::handshake(const std::atomic<bool>&) { return true; }

bool SocketIo::wait_readable(const std::atomic<bool>& stopping) {
  return wait_socket_readable(fd_, stopping);
}

long SocketIo::receive(char* buffer, std::size_t size) {
  return ::recv(handle(fd_), buffer, static_cast<int>(size), 0);
}

bool SocketIo::send_all(std::string_view bytes) {
  while (!bytes.empty()) {
    // No flag against signals is needed here: on Windows a send to a closed connection just
    // returns an error. A short send is continued by the loop.
    const int n = ::send(handle(fd_), bytes.data(), static_cast<int>(bytes.size()), 0);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace quorvel::testing
