// The window's side of the history writer: its events become signals on the
// window's thread, and what it tells waits for the history window.
#pragma once

#include <QObject>
#include <QStringList>
#include <memory>
#include <mutex>
#include <string_view>

#include "history/history_entry.h"
#include "history/history_store.h"
#include "history/history_writer.h"

namespace quorvel::app {

// A link handed to the recorder, for writing its check later; empty when nothing was recorded.
using RecordedLink = history::Ticket;

class HistoryRecorder final : public QObject {
  Q_OBJECT

 public:
  HistoryRecorder(std::shared_ptr<history::Store> store, QObject* parent);
  ~HistoryRecorder() override;

  const std::shared_ptr<history::Store>& store() const { return store_; }
  RecordedLink record(history::NewEntry entry) { return writer_->keep(std::move(entry)); }
  void set_verification(const RecordedLink& link, std::string_view outcome) {
    writer_->set_verification(link, std::string(outcome));
  }
  // Blocks until every row given so far is written (tests, and closing).
  void wait_until_written() { writer_->wait_until_written(); }
  // What the history told since the start and nobody has shown yet, also
  // what the history window's own reads of the store noticed.
  QStringList take_notices();

 signals:
  void recorded();
  // A recorded link's check was written.
  void verified(qint64 id, const QString& outcome);
  void notices_arrived();

 private:
  // On the writer's thread, or the window's for the store's own notices.
  void keep_notice(const std::string& notice);

  std::shared_ptr<history::Store> store_;
  std::mutex notices_mutex_;
  QStringList notices_;
  std::unique_ptr<history::Writer> writer_;  // last: gone first, after writing everything
};

}  // namespace quorvel::app
