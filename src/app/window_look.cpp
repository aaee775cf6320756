/*
 * Shared helpers for fonts, labels, accessible names, closing and placement of the windows laid
 * out in pixels. The fonts are sized in pixels, not points, so text keeps its proportion to the
 * fixed rectangles. Centring reads the window's current size, so it comes after resize().
 */
#include "app/window_look.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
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

void name_for_screen_readers(QWidget& control, const char* name, const char* description) {
  control.setAccessibleName(QString::fromUtf8(name));
  control.setAccessibleDescription(QString::fromUtf8(description));
}

QLabel* add_label(QWidget& parent, const char* name, QRect geometry, const QString& text) {
  auto* label = place(new QLabel(text, &parent), name, geometry);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setTextFormat(Qt::PlainText);
  return label;
}

void close_on_escape(QWidget& window) {
  // The window is the shortcut's parent, so the shortcut is destroyed with it.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
  QObject::connect(escape, &QShortcut::activated, &window, &QWidget::close);
}

void centre_on_screen(QWidget& window) {
  window.winId();  // the platform window must exist to know its frame
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
  const QSize outer = window.size().grownBy(frame);
  // The whole screen counts, panels included. A 487 x 227 outer size on a 1920 x 1080 screen at
  // (0, 0) goes to (716, 426); adding the area's origin keeps it on the right monitor.
  const QRect area = screen->geometry();
  // A window's position is that of its frame.
  window.move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

}  // namespace quorvel::app
