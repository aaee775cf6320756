#include "http/event_pump.h"

namespace quorvel::http {

namespace {
thread_local std::function<void()> thread_pump;
}

void set_thread_event_pump(std::function<void()> pump) { thread_pump = std::move(pump); }

void pump_thread_events() {
  if (thread_pump) thread_pump();
}

void request_stop() {}

}  // namespace quorvel::http
