#include "app/run_until_closed.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/main_window/main_window.h"
#include "http/event_pump.h"

namespace quorvel::app {

void run_until_closed(MainWindow& window, bool show) {
  QObject::connect(&window, &MainWindow::closed, [] {
    // A generation waiting on the network must not hold the event loop open.
    http::request_stop();
    QCoreApplication::quit();
  });
  if (show) window.show();
  end_process(QApplication::exec());
}

void end_process(int status) {
  // The catalogue worker may still be downloading or waiting for a window write
  // that will never run. Static destructors would tear down Qt, libcurl and ICU
  // under it, so the process ends without them; nothing is left to save.
  http::request_stop();
  std::fflush(nullptr);
  std::quick_exit(status);
}

}  // namespace quorvel::app
