// Linked into both start-up children: writes one byte to stdout once the first
// window has been exposed and its first frame drawn, so the benchmark can time
// the start without changing the program's own start-up code.
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

namespace {

class ExposureSignal final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!sent_ && event->type() == QEvent::Expose) {
      auto* window = qobject_cast<QWindow*>(watched);
      if (window && window->isExposed()) {
        sent_ = true;
        // Queued, so the byte goes out after the expose event has drawn the frame.
        QMetaObject::invokeMethod(
            this,
            [] {
              const char signal = '1';
              (void)!write(STDOUT_FILENO, &signal, 1);
            },
            Qt::QueuedConnection);
      }
    }
    return false;
  }

 private:
  bool sent_ = false;
};

// Runs inside the application object's constructor, before any window exists.
void watch_for_exposure() {
  QCoreApplication* application = QCoreApplication::instance();
  application->installEventFilter(new ExposureSignal(application));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(watch_for_exposure)
