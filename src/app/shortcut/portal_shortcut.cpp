/*
 * Binds a global shortcut through a chain of asynchronous D-Bus calls: bind() asks for a session,
 * on_session_created() binds the shortcut in it, and on_bound() reports the end. Both requests go
 * through call_with_response(), which handles call errors itself and leaves the portal's verdict
 * to the slot it was given. The id, description and trigger are kept in fields because they are
 * needed only after the session exists. Presses then arrive at on_activated() as long as the
 * object lives.
 */
#include "app/shortcut/portal_shortcut.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QKeySequence>
#include <QRandomGenerator>

#include "app/bus/session_bus.h"

namespace quorvel::app {
namespace {

const QString portal_service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portal_path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcuts_interface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// One shortcut as the portal takes it: a(sa{sv}).
struct ShortcutEntry {
  QString id;
  QVariantMap properties;
};

// The order of the fields is the wire format: the string first, then the map. The reading operator
// has to mirror it.
QDBusArgument& operator<<(QDBusArgument& out, const ShortcutEntry& entry) {
  out.beginStructure();
  out << entry.id << entry.properties;
  out.endStructure();
  return out;
}

// Registering the type with D-Bus needs this direction too, although entries are only sent here.
const QDBusArgument& operator>>(const QDBusArgument& in, ShortcutEntry& entry) {
  in.beginStructure();
  in >> entry.id >> entry.properties;
  in.endStructure();
  return in;
}

// The random number keeps the answers to different requests apart, and letters and digits alone
// make the token usable as an element of an object path.
QString new_token() { return QStringLiteral("quorvel%1").arg(QRandomGenerator::global()->generate()); }

}  // namespace
}  // namespace quorvel::app

// The macro must stand outside any namespace, which is why the namespace is closed above and
// opened again below.
Q_DECLARE_METATYPE(quorvel::app::ShortcutEntry)

namespace quorvel::app {

// Modifiers come first, in a fixed order, then the key: "Meta+K" gives "LOGO+k" and "Shift+F5"
// gives "SHIFT+F5". An empty sequence, or one of several combinations, gives "".
QString portal_trigger(const QString& portable_keys) {
  const QKeySequence sequence = QKeySequence::fromString(portable_keys, QKeySequence::PortableText);
  if (sequence.count() != 1) return {};
  const QKeyCombination combination = sequence[0];
  QStringList parts;
  const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
  if (modifiers & Qt::ControlModifier) parts << QStringLiteral("CTRL");
  if (modifiers & Qt::AltModifier) parts << QStringLiteral("ALT");
  if (modifiers & Qt::ShiftModifier) parts << QStringLiteral("SHIFT");
  if (modifiers & Qt::MetaModifier) parts << QStringLiteral("LOGO");
  const QString key = QKeySequence(combination.key()).toString(QKeySequence::PortableText);
  if (key.isEmpty()) return {};
  // Only one-character names are lowered; longer ones such as F5 keep their case.
  parts << (key.size() == 1 ? key.toLower() : key);
  return parts.join(QLatin1Char('+'));
}

// Both the entry and its list must be registered before BindShortcuts is sent, or the arguments
// cannot be marshalled.
PortalShortcut::PortalShortcut(QObject* parent) : QObject(parent) {
  qDBusRegisterMetaType<ShortcutEntry>();
  qDBusRegisterMetaType<QList<ShortcutEntry>>();
}

// Derived from our own bus name: ":1.42" loses its colon and becomes "1_42", so token "quorvel7"
// gives "/org/freedesktop/portal/desktop/request/1_42/quorvel7".
QString PortalShortcut::request_path(const QString& token) const {
  QString sender = session_bus().baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  return portal_path + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

void PortalShortcut::call_with_response(const QString& method, const QList<QVariant>& arguments,
                                        const QString& token, const char* response_slot) {
  QDBusConnection bus = session_bus();
  // Subscribing first matters, because a fast portal could otherwise answer before anyone listens.
  // The token must be the one sent as handle_token in the arguments, or the path will not match.
  bus.connect(portal_service, request_path(token), QStringLiteral("org.freedesktop.portal.Request"),
              QStringLiteral("Response"), this, response_slot);
  QDBusMessage call =
      QDBusMessage::createMethodCall(portal_service, portal_path, shortcuts_interface, method);
  call.setArguments(arguments);
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  // The method's own reply is used only to notice errors; the result of the request comes later
  // through the Response signal.
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
    // Deleted later rather than at once, because the watcher is still emitting its signal.
    watcher->deleteLater();
    if (!watcher->isError()) return;
    const QString error = watcher->error().name();
    // No portal, or one without this interface: the caller falls back.
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
        error == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
        error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")) {
      emit unavailable();
    } else {
      emit refused(watcher->error().message());
    }
  });
}

void PortalShortcut::bind(const QString& id, const QString& description, const QString& preferred_trigger) {
  id_ = id;
  description_ = description;
  trigger_ = preferred_trigger;
  session_bus().connect(portal_service, portal_path, shortcuts_interface, QStringLiteral("Activated"), this,
                        SLOT(on_activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
  // Used twice, in the options and for the response path; the session gets a separate token of its
  // own.
  const QString token = new_token();
  call_with_response(QStringLiteral("CreateSession"),
                     {QVariantMap{{QStringLiteral("handle_token"), token},
                                  {QStringLiteral("session_handle_token"), new_token()}}},
                     token, SLOT(on_session_created(uint, QVariantMap)));
}

// Any response but 0 ends the chain with refused, and the shortcut is never sent.
void PortalShortcut::on_session_created(uint response, const QVariantMap& results) {
  if (response != 0) return emit refused(QString::fromUtf8("桌面拒绝了快捷键会话"));
  const QVariant handle = results.value(QStringLiteral("session_handle"));
  // Takes the handle as an object path or as a plain string, so either form works.
  session_ = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>()
                                                  : QDBusObjectPath(handle.toString());
  const QList<ShortcutEntry> shortcuts{
      {id_,
       {{QStringLiteral("description"), description_}, {QStringLiteral("preferred_trigger"), trigger_}}}};
  const QString token = new_token();
  call_with_response(QStringLiteral("BindShortcuts"),
                     {QVariant::fromValue(session_), QVariant::fromValue(shortcuts), QString(),
                      QVariantMap{{QStringLiteral("handle_token"), token}}},
                     token, SLOT(on_bound(uint, QVariantMap)));
}

void PortalShortcut::on_bound(uint response, const QVariantMap&) {
  if (response != 0) return emit refused(QString::fromUtf8("快捷键未被桌面接受"));
  emit bound();
}

void PortalShortcut::on_activated(const QDBusObjectPath& session, const QString& id, qulonglong,
                                  const QVariantMap&) {
  // The signal is not limited to our session, so both session and id must match. Until a session
  // has been created, session_ is empty.
  if (session == session_ && id == id_) emit activated(id);
}

}  // namespace quorvel::app
