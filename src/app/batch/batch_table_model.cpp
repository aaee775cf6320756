/*
 * Holds one row per link and answers the view's questions about them. set_links() replaces all
 * rows with blank results, then apply() fills them in by row number, in whatever order the results
 * come. Rows are neither added nor removed between two calls of set_links(), so a row number stays
 * valid for the whole batch.
 */
#include "app/batch/batch_table_model.h"

#include <QColor>
#include <algorithm>

namespace quorvel::app {

BatchTableModel::BatchTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void BatchTableModel::set_links(const QStringList& long_addresses) {
  beginResetModel();
  rows_.clear();
  rows_.reserve(static_cast<std::size_t>(long_addresses.size()));
  for (const QString& address : long_addresses) rows_.push_back({address, {}});
  endResetModel();
}

void BatchTableModel::apply(const std::vector<BatchRowResult>& results) {
  if (results.empty()) return;
  // Starts as an empty range that each accepted result widens. With ten rows, results for rows 7
  // and 3 take it from 10..-1 to 3..7, and the one notice also covers the untouched rows between.
  // If every result was out of range, last stays below first and nothing is emitted.
  int first = rowCount();
  int last = -1;
  for (const BatchRowResult& result : results) {
    if (result.row < 0 || result.row >= rowCount()) continue;
    rows_[static_cast<std::size_t>(result.row)].result = result;
    first = std::min(first, result.row);
    last = std::max(last, result.row);
  }
  // The number and long address never change after set_links(), so the notice begins at the short
  // link.
  if (last >= first) emit dataChanged(index(first, short_column), index(last, reason_column));
}

int BatchTableModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells have no children in a flat table.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int BatchTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : column_count;
}

QVariant BatchTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case number_column:
        return index.row() + 1;
      case long_column:
        return row.long_address;
      case short_column:
        return row.result.short_link;
      case check_column:
        return row.result.check_mark;
      case reason_column:
        return row.result.reason;
      default:
        return {};
    }
  }
  if (role == Qt::ToolTipRole) {
    if (index.column() == check_column) return row.result.check_tooltip;
    if (index.column() == reason_column) return row.result.reason;
    if (index.column() == long_column) return row.long_address;
  }
  if (role == Qt::ForegroundRole && index.column() == check_column && !row.result.check_colour.isEmpty())
    return QColor(row.result.check_colour);
  if (role == Qt::TextAlignmentRole && (index.column() == number_column || index.column() == check_column))
    return int(Qt::AlignCenter);
  return {};
}

QVariant BatchTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const titles[column_count] = {"序号", "长链", "短链", "核对", "原因"};
  return section >= 0 && section < column_count ? QString::fromUtf8(titles[section]) : QVariant();
}

}  // namespace quorvel::app
