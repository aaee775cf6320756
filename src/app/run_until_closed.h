// The life of the process after start-up: the event loop runs until the main
// window is closed, and then the process ends at once.
#pragma once

namespace quorvel::app {

class MainWindow;

// Shows the window (unless show is false: started in the background), runs
// the event loop and ends the process with the loop's status when the window
// has been closed or the program quit. Never returns.
[[noreturn]] void run_until_closed(MainWindow& window, bool show = true);

// Ends the process at once with `status`, without the static destructors a
// worker may still be using. Never returns.
[[noreturn]] void end_process(int status);

}  // namespace quorvel::app
