/*
 * Lets one process per session serve the others, with ownership of the bus name deciding which.
 * hand_over_to_running looks for an owner and sends it a single blocking call to a method
 * BusService provides. publish_on_bus makes this process the owner, and both return false when no
 * bus is connected.
 */
#include "app/bus/single_instance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

#include "app/bus/bus_service.h"
#include "app/bus/session_bus.h"
#include "app/window_resources.h"

namespace quorvel::app {
namespace {

// A running Quorvel answers at once; one that hangs must not hold up this start for long.
constexpr int hand_over_timeout_ms = 5000;

// What a launcher gave this start to pass the focus on with.
QVariantMap platform_data() {
  QVariantMap data;
  for (const char* variable : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
    const QByteArray token = qgetenv(variable);
    // The first letter tells the two variables apart: XDG_ACTIVATION_TOKEN travels as
    // activation-token, a key the receiving side looks up. Unset variables add no entry.
    if (!token.isEmpty())
      data.insert(QString::fromLatin1(variable[0] == 'X' ? "activation-token" : "desktop-startup-id"),
                  QString::fromUtf8(token));
  }
  return data;
}

}  // namespace

bool hand_over_to_running(bool shorten_clipboard) {
  QDBusConnection bus = session_bus();
  if (!bus.isConnected()) return false;
  const QString name = QString::fromLatin1(desktop_id);
  if (!bus.interface()->isServiceRegistered(name).value()) return false;
  QDBusMessage call = shorten_clipboard
                          ? QDBusMessage::createMethodCall(name, QString::fromLatin1(bus_path),
                                                           QStringLiteral("io.github.quorvel.Quorvel1"),
                                                           QStringLiteral("ShortenClipboard"))
                          : QDBusMessage::createMethodCall(name, QString::fromLatin1(bus_path),
                                                           QStringLiteral("org.freedesktop.Application"),
                                                           QStringLiteral("Activate"));
  if (!shorten_clipboard) call << platform_data();
  // An error reply, such as the one for a busy queue, counts as not handed over, and so does a
  // timeout.
  return bus.call(call, QDBus::Block, hand_over_timeout_ms).type() == QDBusMessage::ReplyMessage;
}

bool publish_on_bus(BusService& service) {
  QDBusConnection bus = session_bus();
  if (!bus.isConnected()) return false;
  // The object goes up before the name is claimed, so a caller that sees the name owned already
  // finds the object at its path.
  if (!bus.registerObject(QString::fromLatin1(bus_path), &service)) return false;
  // With DontQueueService a start that loses the race learns it at once instead of waiting in
  // line, and DontAllowReplacement keeps a later start from taking the name away.
  const auto claimed = bus.interface()->registerService(QString::fromLatin1(desktop_id),
                                                        QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
  if (claimed.isValid() && claimed.value() == QDBusConnectionInterface::ServiceRegistered) return true;
  // The name went to someone else, so the object is withdrawn and this process offers nothing on
  // the bus.
  bus.unregisterObject(QString::fromLatin1(bus_path));
  return false;
}

}  // namespace quorvel::app
