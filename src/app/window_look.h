// What both windows share in their look and placement.
#pragma once

#include <QFont>

class QWidget;

namespace quorvel::app {

// The user-interface font: a CJK face whose Latin letters are half as wide as
// its Chinese ones, so every caption fits the place it was measured for.
QFont interface_font();
// The same face at 14 pixels, regular weight.
QFont fourteen_pixel_font();

// Centres a top-level window on its screen, frame included.
void centre_on_screen(QWidget& window);

}  // namespace quorvel::app
