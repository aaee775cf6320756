// Lets requests made on the user-interface thread keep the windows alive.
#pragma once

namespace quorvel::app {

// Installs, for the calling thread, a hook that the request function runs
// while it waits for the network: pending window events are handled there.
void keep_ui_thread_responsive();

}  // namespace quorvel::app
