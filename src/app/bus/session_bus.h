// The session bus as the program uses it: the one the session names, never
// one started for us. Without DBUS_SESSION_BUS_ADDRESS or the user's bus
// socket, libdbus would launch a bus of its own on X11; the program then runs
// without one, as it does everywhere else without a bus.
#pragma once

#include <QDBusConnection>

namespace quorvel::app {

// The session bus, or a connection that is not connected when the session has none.
QDBusConnection session_bus();

}  // namespace quorvel::app
