// The life of the process after start-up: the event loop runs until the main
// window is closed, and then the process ends at once.
#pragma once

namespace quorvel::app {

class MainWindow;

// Shows the window, runs the event loop and ends the process with the loop's
// status when the window has been closed. Never returns.
[[noreturn]] void run_until_closed(MainWindow& window);

}  // namespace quorvel::app
