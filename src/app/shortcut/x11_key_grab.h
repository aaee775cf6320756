// The desktop-wide shortcut on an X11 session without the portal: the key
// grabbed on the root window, so its presses come to us whichever window has
// the focus.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>
#include <cstdint>

namespace quorvel::app {

class X11KeyGrab final : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  explicit X11KeyGrab(QObject* parent);
  ~X11KeyGrab() override;

  // Grabs the one key combination of `portable_keys` ("Ctrl+Alt+S"), letting
  // go of an earlier one. "" on success, else why (another program holds
  // it, a key X11 does not know, no X11 display), for people.
  QString grab(const QString& portable_keys);
  void release();

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 signals:
  void activated();

 private:
  std::uint8_t keycode_ = 0;
  std::uint16_t modifiers_ = 0;
};

}  // namespace quorvel::app
