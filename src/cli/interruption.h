// Ctrl+C: the request in progress ends at once and the run stops with 130.
#pragma once

namespace quorvel::cli {

inline constexpr int interrupted_exit_status = 130;

// Call first in main, before any thread starts, so that every thread leaves
// SIGINT to the one watcher. A second Ctrl+C ends the process on the spot.
void watch_for_interruption();

bool interrupted();

// Becomes readable once the run is interrupted; for waits that no request
// stop reaches, such as reading standard input.
int interruption_descriptor();

}  // namespace quorvel::cli
