// Keeping the calling thread responsive while a request runs, and ending all
// requests when the program quits.
#pragma once

#include <functional>

namespace quorvel::http {

// The calling thread's pending-events hook (a no-op unless installed); the app installs one on its UI thread.
void set_thread_event_pump(std::function<void()> pump);
void pump_thread_events();
// Process-wide: every transfer in progress, and every later one, ends quickly (the app calls it when it
// quits).
void request_stop();

}  // namespace quorvel::http
