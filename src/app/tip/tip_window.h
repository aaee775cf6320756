// The tip window: a notice about tipping the author and a picture. While it is
// open the main window takes no input.
#pragma once

#include <QWidget>

namespace quorvel::app {

class TipWindow final : public QWidget {
  Q_OBJECT

 public:
  // A top-level window of its own, application-modal, destroyed when closed.
  TipWindow();
};

// Creates a tip window centred on the screen and shows it.
void show_tip_window();

}  // namespace quorvel::app
