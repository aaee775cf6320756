// The running Quorvel as other programs reach it on the session bus:
// org.freedesktop.Application (Activate, Open, ActivateAction) and
// io.github.quorvel.Quorvel1 (Shorten, ShortenClipboard), at one path.
// The adaptors generated from the interface files call these methods.
#pragma once

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

#include "app/desktop/outside_shortening.h"

namespace quorvel::app {

struct BusActions {
  std::function<void()> show_window;
  std::function<void(const QString& address)> open_address;  // into the window's long-address box
  std::function<Admission()> shorten_clipboard;
  OutsideShortening* shortening = nullptr;
};

class BusService final : public QObject, protected QDBusContext {
  Q_OBJECT

 public:
  // Adds both adaptors; register the object afterwards.
  BusService(BusActions actions, QObject* parent);

 public slots:
  void Activate(const QVariantMap& platform_data);
  void Open(const QStringList& uris, const QVariantMap& platform_data);
  void ActivateAction(const QString& action_name, const QVariantList& parameter,
                      const QVariantMap& platform_data);
  // Answered once the link is made and checked; the return value of this call is not used.
  // A call beyond the queue, or while the program ends, is answered with an error at once.
  QString Shorten(const QString& address, const QString& service, QString& check, QString& error);
  void ShortenClipboard();

 private:
  void refuse(Admission admission);

  BusActions actions_;
};

// The bus name is the desktop file's ID (desktop_id); the object path follows from it.
inline constexpr char bus_path[] = "/io/github/quorvel/Quorvel";
// The desktop file's action, also ActivateAction's name for it.
inline constexpr char shorten_clipboard_action[] = "shorten-clipboard";

}  // namespace quorvel::app
