// Quorvel: turns a long web address into a short link through one of the
// shortening services listed in a catalogue read at every start.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/main_window.h"
#include "app/ui_event_pump.h"
#include "http/event_pump.h"

int main(int argc, char** argv) {
  // Nothing is read from the command line: Qt sees only the program name.
  int qt_argc = argc > 0 ? 1 : 0;
  QApplication application(qt_argc, argv);
  quorvel::app::keep_ui_thread_responsive();

  // Never destroyed: the process ends under it.
  auto* window = new quorvel::app::MainWindow;
  QObject::connect(window, &quorvel::app::MainWindow::closed, [] {
    // A generation waiting on the network must not hold the event loop open.
    quorvel::http::request_stop();
    QCoreApplication::quit();
  });
  window->show();
  const int status = application.exec();

  // The catalogue worker may still be downloading or waiting for a window write
  // that will never run. Static destructors would tear down Qt, libcurl and ICU
  // under it, so the process ends without them; nothing is left to save.
  quorvel::http::request_stop();
  std::fflush(nullptr);
  std::quick_exit(status);
}
