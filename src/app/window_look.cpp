#include "app/window_look.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace quorvel::app {

QFont interface_font() {
  QFont font(QStringLiteral("Noto Sans Mono CJK SC"));
  font.setPixelSize(12);
  return font;
}

QFont fourteen_pixel_font() {
  QFont font = interface_font();
  font.setPixelSize(14);
  font.setWeight(QFont::Normal);
  return font;
}

void centre_on_screen(QWidget& window) {
  window.winId();  // the platform window must exist to know its frame
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
  const QSize outer = window.size().grownBy(frame);
  const QRect area = screen->geometry();
  // A window's position is that of its frame.
  window.move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

}  // namespace quorvel::app
