#include "app/history/history_recorder.h"

#include <QMetaObject>
#include <cstdio>

namespace quorvel::app {

HistoryRecorder::HistoryRecorder(std::shared_ptr<history::Store> store, QObject* parent)
    : QObject(parent), store_(std::move(store)) {
  // The events come on the writer's thread; queued, the signals arrive on the window's.
  history::WriterEvents events;
  events.written = [this](std::span<const std::int64_t>) {
    QMetaObject::invokeMethod(this, &HistoryRecorder::recorded, Qt::QueuedConnection);
  };
  events.verified = [this](std::int64_t id, const std::string& outcome) {
    QMetaObject::invokeMethod(
        this, [this, id, outcome = QString::fromStdString(outcome)] { emit verified(id, outcome); },
        Qt::QueuedConnection);
  };
  events.told = [this](const std::string& notice) {
    keep_notice(notice);
    QMetaObject::invokeMethod(this, &HistoryRecorder::notices_arrived, Qt::QueuedConnection);
  };
  writer_ = std::make_unique<history::Writer>(*store_, std::move(events));
}

// The writer finishes before the signals it queued would reach a recorder that is gone: a
// queued call to a destroyed object is dropped.
HistoryRecorder::~HistoryRecorder() { writer_.reset(); }

void HistoryRecorder::keep_notice(const std::string& notice) {
  // Also on standard error, like the settings' warnings, for a window started from a terminal.
  std::fprintf(stderr, "quorvel: %s\n", notice.c_str());
  const std::lock_guard lock(notices_mutex_);
  notices_.append(QString::fromStdString(notice));
}

QStringList HistoryRecorder::take_notices() {
  for (const std::string& notice : store_->take_notices()) keep_notice(notice);
  const std::lock_guard lock(notices_mutex_);
  return std::exchange(notices_, {});
}

}  // namespace quorvel::app
