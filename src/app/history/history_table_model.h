// The history as a table, newest first, fetched from the store a page at a
// time as the view scrolls, so a long history opens as fast as a short one.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <memory>
#include <vector>

#include "history/history_entry.h"
#include "history/history_store.h"

namespace quorvel::app {

class HistoryTableModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { time_column, short_link_column, long_address_column, service_column, column_count };
  static constexpr int page_size = 200;

  HistoryTableModel(std::shared_ptr<history::Store> store, QObject* parent);

  // Starts again from the newest row, with only rows holding text.
  void set_search(const QString& text);
  void reload();
  // A held row's check, written after the row was read.
  void set_verification(qint64 id, const QString& outcome);

  const history::Entry& entry(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
  // The rows the search finds in the whole history; -1 when it could not be counted.
  qint64 total() const { return total_; }
  // What went wrong at the last read; empty when it went well.
  const QString& error() const { return error_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 signals:
  void status_changed();

 private:
  // The page after the rows held; sets more_ and error_.
  std::vector<history::Entry> next_page();

  std::shared_ptr<history::Store> store_;
  std::string search_;
  std::vector<history::Entry> rows_;
  bool more_ = false;
  qint64 total_ = 0;
  QString error_;
};

}  // namespace quorvel::app
