#include "app/window_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares its function, so it must run outside any namespace.
static void init_quorvel_resources() { Q_INIT_RESOURCE(quorvel); }

namespace quorvel::app {

void register_window_resources() {
  static const bool registered = (init_quorvel_resources(), true);
  (void)registered;
}

}  // namespace quorvel::app
