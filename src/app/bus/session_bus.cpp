/*
 * Uses the session bus only if the environment names one or its socket exists, decided once per
 * process, so later changes to the variables go unnoticed.
 */
#include "app/bus/session_bus.h"

#include <QFileInfo>

namespace quorvel::app {

QDBusConnection session_bus() {
  static const bool named =
      !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ||
      (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") &&
       QFileInfo(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus")).exists());
  return named ? QDBusConnection::sessionBus() : QDBusConnection(QStringLiteral("quorvel_no_session_bus"));
}

}  // namespace quorvel::app
