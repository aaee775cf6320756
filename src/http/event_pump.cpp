/*
 * Keeps a per-thread hook and a process-wide stop flag with its list of wake callbacks. Stopping
 * sets the flag, then runs the listed callbacks. A StopWaker stays listed for its lifetime.
 */
#include "http/event_pump.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "http/stop_signal.h"

namespace quorvel::http {

namespace {

thread_local std::function<void()> thread_pump;

std::atomic<bool> stop_flag{false};

struct WakerRegistry {
  std::mutex mutex;
  std::vector<const std::function<void()>*> wakers;
};

WakerRegistry& waker_registry() {
  static WakerRegistry registry;
  return registry;
}

}  // namespace

void set_thread_event_pump(std::function<void()> pump) { thread_pump = std::move(pump); }

void pump_thread_events() {
  if (thread_pump) thread_pump();
}

void request_stop() {
  // Set before locking, so a waker registered too late for the loop below already finds the flag
  // set.
  stop_flag = true;
  auto& registry = waker_registry();
  std::lock_guard lock(registry.mutex);
  // Called under the lock, so no waker disappears mid-call; a callback must not create or destroy
  // a StopWaker.
  for (const auto* wake : registry.wakers) (*wake)();
}

bool stop_requested() { return stop_flag.load(std::memory_order_relaxed); }

StopWaker::StopWaker(std::function<void()> wake) : wake_(std::move(wake)) {
  auto& registry = waker_registry();
  std::lock_guard lock(registry.mutex);
  registry.wakers.push_back(&wake_);
}

StopWaker::~StopWaker() {
  auto& registry = waker_registry();
  std::lock_guard lock(registry.mutex);
  registry.wakers.erase(std::find(registry.wakers.begin(), registry.wakers.end(), &wake_));
}

}  // namespace quorvel::http
