// A minimal HTTP/1.1 server on 127.0.0.1 for benchmarks: one connection at a
// time, every request answered with the same generated body, then closed.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace quorvel::bench {

class BenchServer final {
 public:
  explicit BenchServer(std::uint64_t body_size);
  ~BenchServer();
  BenchServer(const BenchServer&) = delete;
  BenchServer& operator=(const BenchServer&) = delete;

  std::string url() const;

 private:
  void serve();

  std::uint64_t body_size_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace quorvel::bench
