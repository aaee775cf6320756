// Blocking socket I/O for the loopback test servers, plain or TLS. One file
// per platform: BSD sockets and OpenSSL, or Winsock (plain only).
// A socket is an int on both: Winsock's handles are kernel handles, which
// Windows keeps within 32 bits.
#pragma once

#include <atomic>
#include <optional>
#include <string_view>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace quorvel::testing {

// Readies the process for the calls below; a peer that hangs up must not end it.
void prepare_sockets();
// A listening socket on 127.0.0.1 with a free port; throws when none can be had.
int listen_on_loopback(int& port);
// Waits until fd is readable; false when stopping or on error.
bool wait_socket_readable(int fd, const std::atomic<bool>& stopping);
// The next connection on a listening socket, or -1.
int accept_connection(int listen_fd);
// A connected socket to 127.0.0.1:port, or -1.
int connect_to_loopback(int port);
void close_socket(int fd);

// Which of two sockets has bytes or its peer's end to read, after up to 50 ms;
// nothing on error.
struct ReadySockets {
  bool first = false;
  bool second = false;
};
std::optional<ReadySockets> wait_either_readable(int first, int second);

// Owns one connected socket (closed on destruction), with TLS when given a context.
class SocketIo final {
 public:
  SocketIo(int fd, SSL_CTX* tls);
  ~SocketIo();
  SocketIo(const SocketIo&) = delete;
  SocketIo& operator=(const SocketIo&) = delete;

  int fd() const { return fd_; }
  bool handshake(const std::atomic<bool>& stopping);  // true at once without TLS
  bool wait_readable(const std::atomic<bool>& stopping);
  long receive(char* buffer, std::size_t size);  // 0 at the end, negative on error
  bool send_all(std::string_view bytes);
  // Makes the close a reset, without the orderly end before it.
  void reset_on_close();

 private:
  int fd_;
  SSL* ssl_ = nullptr;
  bool reset_on_close_ = false;
};

}  // namespace quorvel::testing
