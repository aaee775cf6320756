// Quorvel: turns a long web address into a short link through one of the
// shortening services listed in a catalogue read at every start.
#include <QApplication>

#include "app/main_window.h"
#include "app/run_until_closed.h"
#include "app/ui_event_pump.h"

int main(int argc, char** argv) {
  // Nothing is read from the command line: Qt sees only the program name.
  int qt_argc = argc > 0 ? 1 : 0;
  QApplication application(qt_argc, argv);
  quorvel::app::keep_ui_thread_responsive();
  // Never destroyed: the process ends under it.
  quorvel::app::run_until_closed(*new quorvel::app::MainWindow);
}
