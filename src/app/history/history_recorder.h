// Keeps each window generation that gave a short link, on a thread of its
// own so a history file busy with another program never holds up the window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "history/history_entry.h"
#include "history/history_store.h"

namespace quorvel::app {

// A link handed to the recorder: its row id once written, none when the
// store took nothing. Read on the writer thread only.
using RecordedLink = std::shared_ptr<std::optional<std::int64_t>>;

class HistoryRecorder final : public QObject {
  Q_OBJECT

 public:
  HistoryRecorder(std::shared_ptr<history::Store> store, QObject* parent);
  ~HistoryRecorder() override;

  const std::shared_ptr<history::Store>& store() const { return store_; }
  // Rows are written in the order given.
  RecordedLink record(const history::NewEntry& entry);
  // What the check of a recorded link found, written after the link itself.
  void set_verification(const RecordedLink& link, std::string_view outcome);
  // Blocks until every row given so far is written (tests, and closing).
  void wait_until_written();
  // What the history told since the start and nobody has shown yet.
  QStringList take_notices();
  // Adds what the store has to tell to the notices; true when there was anything.
  bool collect_notices();

 signals:
  void recorded();
  // A recorded link's check was written.
  void verified(qint64 id, const QString& outcome);
  void notices_arrived();

 private:
  // From the writer thread: the notices, then what the write has to tell (a signal), on the window's thread.
  static void tell_after_write(QPointer<HistoryRecorder> self, std::function<void(HistoryRecorder&)> then);

  std::shared_ptr<history::Store> store_;
  QThreadPool writer_;
  QStringList notices_;
};

}  // namespace quorvel::app
