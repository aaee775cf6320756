// The desktop-wide shortcut through the XDG desktop portal's GlobalShortcuts
// (KDE Plasma, GNOME 48 and later): a session, one shortcut bound in it, and
// the portal's Activated signal. Every call is asynchronous, so a portal that
// is slow to start never holds up the window.
#pragma once

#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace quorvel::app {

class PortalShortcut final : public QObject {
  Q_OBJECT

 public:
  explicit PortalShortcut(QObject* parent);

  // Asks for the shortcut `id` with a preferred trigger in the portal's
  // spelling (CTRL+ALT+s); the desktop may let the user pick another.
  void bind(const QString& id, const QString& description, const QString& preferred_trigger);

 signals:
  void activated(const QString& id);
  // No GlobalShortcuts portal on this session bus.
  void unavailable();
  // The portal refused or the user declined; `why` for people.
  void refused(const QString& why);
  void bound();

 private slots:
  void on_session_created(uint response, const QVariantMap& results);
  void on_bound(uint response, const QVariantMap& results);
  void on_activated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                    const QVariantMap& options);

 private:
  // The path the portal answers a request on, so its answer is listened for before it is asked.
  QString request_path(const QString& token) const;
  void call_with_response(const QString& method, const QList<QVariant>& arguments, const QString& token,
                          const char* response_slot);

  QString id_, description_, trigger_;
  QDBusObjectPath session_;
};

// "Ctrl+Alt+S" as the portal spells it: "CTRL+ALT+s"; "" for a sequence it cannot take.
QString portal_trigger(const QString& portable_keys);

}  // namespace quorvel::app
