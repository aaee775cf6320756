// The process-wide stop request as the transfer loop sees it.
#pragma once

#include <functional>

namespace quorvel::http {

bool stop_requested();

// While it lives, request_stop() calls `wake` (from any thread) so that a
// transfer waiting on its sockets notices the stop at once.
class StopWaker final {
 public:
  explicit StopWaker(std::function<void()> wake);
  ~StopWaker();
  StopWaker(const StopWaker&) = delete;
  StopWaker& operator=(const StopWaker&) = delete;

 private:
  std::function<void()> wake_;
};

}  // namespace quorvel::http
