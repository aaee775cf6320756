// Accepts connections on 127.0.0.1 and serves each on a thread of its own,
// until destroyed; the base of the loopback test servers.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace quorvel::testing {

class LoopbackListener final {
 public:
  using Serve = std::function<void(int fd, const std::atomic<bool>& stopping)>;
  // `serve` owns the connected socket it is given and should return soon once `stopping` is true.
  explicit LoopbackListener(Serve serve);
  ~LoopbackListener();  // stops accepting and joins every connection thread
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int port() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace quorvel::testing
