// Ctrl+C, SIGTERM and SIGHUP: the request in progress ends at once, every
// link printed is still kept, and the run stops with 128 + the signal's number.
#pragma once

namespace quorvel::cli {

// The status of a run Ctrl+C ended; interruption_exit_status() tells the one of this run.
inline constexpr int interrupted_exit_status = 130;

// Call first in main, before any thread starts, so that every thread leaves
// these signals to the one watcher. A second signal ends the process on the spot.
void watch_for_interruption();

bool interrupted();

// 128 + the number of the signal that interrupted the run.
int interruption_exit_status();

// Becomes readable once the run is interrupted; for waits that no request
// stop reaches, such as reading standard input.
int interruption_descriptor();

}  // namespace quorvel::cli
