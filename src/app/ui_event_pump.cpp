/*
 * Makes Qt's event processing the pump that the calling thread's requests run.
 */
#include "app/ui_event_pump.h"

#include <QCoreApplication>

#include "http/event_pump.h"

namespace quorvel::app {

void keep_ui_thread_responsive() {
  http::set_thread_event_pump([] { QCoreApplication::processEvents(); });
}

}  // namespace quorvel::app
