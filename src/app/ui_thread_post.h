// Hands what a worker thread found to the user-interface thread.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

namespace quorvel::app {

// Queues `work` to run on the user-interface thread and returns at once; it is
// dropped when the program is already ending. `work` checks that what it
// writes to still exists (a QPointer), since a window may close meanwhile.
template <typename Work>
void post_to_ui_thread(Work&& work) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return;
  QMetaObject::invokeMethod(application, std::forward<Work>(work), Qt::QueuedConnection);
}

}  // namespace quorvel::app
