#include "app/window_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares its function, so it must run outside any namespace.
static void init_quorvel_resources() { Q_INIT_RESOURCE(quorvel); }

namespace quorvel::app {

void register_window_resources() {
  static const bool registered = (init_quorvel_resources(), true);
  (void)registered;
}

QIcon window_icon() {
  register_window_resources();
  return QIcon::fromTheme(QString::fromLatin1(desktop_id),
                          QIcon(QStringLiteral(":/quorvel/window_icon.png")));
}

}  // namespace quorvel::app
