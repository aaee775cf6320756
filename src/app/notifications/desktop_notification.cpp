/*
 * Sends one Notify call over the session bus and returns the pending reply without waiting for it.
 */
#include "app/notifications/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include "app/bus/session_bus.h"
#include "app/window_resources.h"

namespace quorvel::app {

QDBusPendingCall notify_desktop(const QString& summary, const QString& body) {
  // The argument types must match Notify's D-Bus signature as well as their order: 0u travels as
  // an unsigned and -1 as a signed 32-bit integer.
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  const QString desktop_entry = QString::fromLatin1(desktop_id);
  // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the server's choice).
  call << QStringLiteral("Quorvel") << 0u << desktop_entry << summary << body.toHtmlEscaped() << QStringList()
       << QVariantMap{{QStringLiteral("desktop-entry"), desktop_entry}} << -1;
  return session_bus().asyncCall(call);
}

}  // namespace quorvel::app
