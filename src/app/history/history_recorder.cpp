#include "app/history/history_recorder.h"

#include <QMetaObject>
#include <QPointer>
#include <cstdio>

namespace quorvel::app {

HistoryRecorder::HistoryRecorder(std::shared_ptr<history::Store> store, QObject* parent)
    : QObject(parent), store_(std::move(store)) {
  writer_.setMaxThreadCount(1);  // one writer keeps the rows in the order of the generations
}

HistoryRecorder::~HistoryRecorder() { writer_.waitForDone(); }

RecordedLink HistoryRecorder::record(const history::NewEntry& entry) {
  QPointer<HistoryRecorder> self(this);
  auto link = std::make_shared<std::optional<std::int64_t>>();
  writer_.start([self, store = store_, entry, link] {
    if (const auto added = store->add(entry); added.ok()) *link = added.value;
    tell_after_write(self, [](HistoryRecorder& recorder) { emit recorder.recorded(); });
  });
  return link;
}

void HistoryRecorder::set_verification(const RecordedLink& link, std::string_view outcome) {
  QPointer<HistoryRecorder> self(this);
  writer_.start([self, store = store_, link, outcome = std::string(outcome)] {
    if (!*link) return;
    const auto written = store->set_verification(**link, outcome);
    if (!written.ok() || !written.value) {
      tell_after_write(self, {});
      return;
    }
    tell_after_write(self, [id = **link, outcome](HistoryRecorder& recorder) {
      emit recorder.verified(id, QString::fromStdString(outcome));
    });
  });
}

void HistoryRecorder::tell_after_write(QPointer<HistoryRecorder> self,
                                       std::function<void(HistoryRecorder&)> then) {
  QMetaObject::invokeMethod(
      self,
      [self, then = std::move(then)] {
        if (!self) return;
        if (self->collect_notices()) emit self->notices_arrived();
        if (then) then(*self);
      },
      Qt::QueuedConnection);
}

void HistoryRecorder::wait_until_written() { writer_.waitForDone(); }

bool HistoryRecorder::collect_notices() {
  const auto notices = store_->take_notices();
  for (const std::string& notice : notices) {
    // Also on standard error, like the settings' warnings, for a window started from a terminal.
    std::fprintf(stderr, "quorvel: %s\n", notice.c_str());
    notices_.append(QString::fromStdString(notice));
  }
  return !notices.empty();
}

QStringList HistoryRecorder::take_notices() {
  collect_notices();
  return std::exchange(notices_, {});
}

}  // namespace quorvel::app
