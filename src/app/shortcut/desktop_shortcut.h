// The desktop-wide shortcut that shortens the clipboard: through the desktop
// portal where the desktop offers it, else a key grab on an X11 session; on
// other desktops the user binds the desktop file's action in the desktop's own
// keyboard settings. A key that cannot be had is told, never fatal.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace quorvel::app {

class PortalShortcut;
class X11KeyGrab;

class DesktopShortcut final : public QObject {
  Q_OBJECT

 public:
  explicit DesktopShortcut(QObject* parent);

  // "Ctrl+Alt+S" in Qt's portable spelling; "" turns the shortcut off.
  void set_keys(const QString& portable_keys);
  // Why the shortcut does not work, for people; "" while it does or is off.
  QString problem() const { return problem_; }

 signals:
  void activated();
  void problem_changed(const QString& problem);

 private:
  void use_key_grab();
  void set_problem(const QString& problem);

  QString keys_;
  QString problem_;
  QPointer<PortalShortcut> portal_;
  X11KeyGrab* grab_ = nullptr;
};

}  // namespace quorvel::app
