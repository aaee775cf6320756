// One notification through org.freedesktop.Notifications, the desktop's own
// notification server, over the session bus. Without a bus or a server the
// call goes nowhere and nothing else happens.
#pragma once

#include <QDBusPendingCall>
#include <QString>

namespace quorvel::app {

// `body` is plain text; it is escaped for servers that read markup. The
// returned call ends when the server has taken the notification.
QDBusPendingCall notify_desktop(const QString& summary, const QString& body);

}  // namespace quorvel::app
