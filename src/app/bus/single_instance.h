// One running Quorvel per session: the first start owns the bus name, and a
// later one hands its request to it. With no session bus every start runs on
// its own, as if there were no bus at all, and says nothing.
#pragma once

namespace quorvel::app {

class BusService;

// True when another Quorvel holds the name and took the request: raise its
// window, or with shorten_clipboard, shorten the clipboard. Asked before a
// window of our own exists.
bool hand_over_to_running(bool shorten_clipboard);

// Publishes the service and claims the name; false when there is no session
// bus or another start won the name meanwhile (then hand over after all).
bool publish_on_bus(BusService& service);

}  // namespace quorvel::app
