// The look and placement of the windows measured to the pixel, the main window
// and the tip window (and the main window's small dialogs); the later windows
// lay themselves out.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace quorvel::app {

// The user-interface font: a CJK face whose Latin letters are half as wide as
// its Chinese ones, so every caption fits the place it was measured for.
QFont interface_font();
// The same face at 14 pixels, regular weight.
QFont fourteen_pixel_font();

// A caption with the system menu, minimise and close buttons, and no maximise.
inline constexpr Qt::WindowFlags captioned_frame = Qt::Window | Qt::CustomizeWindowHint |
                                                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

// Names a control and puts it where it was measured for.
template <typename Control>
Control* place(Control* control, const char* name, QRect geometry) {
  control->setObjectName(QString::fromUtf8(name));
  control->setGeometry(geometry);
  return control;
}

// What a screen reader says of a control: its name and, where the name alone
// leaves it unclear, what it is for. Both in UTF-8.
void name_for_screen_readers(QWidget& control, const char* name, const char* description = "");

// A named plain-text caption, never read as markup.
QLabel* add_label(QWidget& parent, const char* name, QRect geometry, const QString& text);

// Escape closes the window.
void close_on_escape(QWidget& window);

// Centres a top-level window on its screen, frame included.
void centre_on_screen(QWidget& window);

}  // namespace quorvel::app
