// Blocking socket I/O for the loopback test servers, plain or TLS.
#pragma once

#include <atomic>
#include <string_view>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace quorvel::testing {

// A listening socket on 127.0.0.1 with a free port; throws when none can be had.
int listen_on_loopback(int& port);
// Waits until fd is readable; false when stopping or on error.
bool wait_socket_readable(int fd, const std::atomic<bool>& stopping);
// A connected socket to 127.0.0.1:port, or -1.
int connect_to_loopback(int port);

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
