/*
 * Feeds the history table from the store, one page at a time, and keeps the rows read so far in
 * memory. A reload or a new search empties the rows, counts the matches and reads the first page;
 * scrolling then appends further pages through canFetchMore and fetchMore. Both paths use
 * next_page, which continues from the last row held. A check finished later changes its row in
 * place.
 */
#include "app/history/history_table_model.h"

#include <QDateTime>
#include <optional>
#include <string>

#include "core/link_check.h"

namespace quorvel::app {
namespace {

QString cell_text(const history::Entry& entry, int column) {
  switch (column) {
    case HistoryTableModel::time_column:
      // Shown in local time, to the minute: a time of 0 reads 1970-01-01 08:00 in UTC+8.
      return QDateTime::fromSecsSinceEpoch(entry.time)
          .toLocalTime()
          .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    case HistoryTableModel::short_link_column:
      return QString::fromStdString(entry.short_link);
    case HistoryTableModel::long_address_column:
      return QString::fromStdString(entry.long_address);
    case HistoryTableModel::service_column:
      return QString::fromStdString(entry.service);
    default:
      return {};
  }
}

// The check's outcome as the history keeps it; nothing for a link not checked.
QString check_line(const std::optional<std::string>& verification) {
  if (!verification) return {};
  if (*verification == core::verdict_word(core::LinkVerdict::matches))
    return QString::fromUtf8("已核对：短链指向原地址");
  if (*verification == core::verdict_word(core::LinkVerdict::leads_elsewhere))
    return QString::fromUtf8("短链指向其他地址");
  // Any other word kept ends here, not only the one for an unclear check.
  return QString::fromUtf8("未能核对");
}

// A short link's tooltip also tells what its check found.
QString tooltip_text(const history::Entry& entry, int column) {
  QString text = cell_text(entry, column);
  const QString line =
      column == HistoryTableModel::short_link_column ? check_line(entry.verification) : QString();
  if (!line.isEmpty()) text += QLatin1Char('\n') + line;
  return text;
}

}  // namespace

HistoryTableModel::HistoryTableModel(std::shared_ptr<history::Store> store, QObject* parent)
    : QAbstractTableModel(parent), store_(std::move(store)) {
  reload();
}

void HistoryTableModel::set_search(const QString& text) {
  // Spaces alone become an empty search.
  search_ = text.trimmed().toStdString();
  reload();
}

void HistoryTableModel::reload() {
  beginResetModel();
  // Emptied before next_page, which would otherwise take the last old row as its starting point.
  rows_.clear();
  more_ = false;
  error_.clear();
  const auto counted = store_->count(search_);
  total_ = counted.ok() ? counted.value : -1;
  if (!counted.ok()) error_ = QString::fromStdString(counted.error);
  rows_ = next_page();
  endResetModel();
  emit status_changed();
}

// A row not held is passed over. Only the tooltip shows the outcome, so only that role is
// announced and the view keeps its selection and scroll position.
void HistoryTableModel::set_verification(qint64 id, const QString& outcome) {
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (rows_[row].id != id) continue;
    rows_[row].verification = outcome.toStdString();
    const QModelIndex link = index(static_cast<int>(row), short_link_column);
    emit dataChanged(link, link, {Qt::ToolTipRole});
    return;
  }
}

std::vector<history::Entry> HistoryTableModel::next_page() {
  const std::optional<std::int64_t> before =
      rows_.empty() ? std::nullopt : std::optional<std::int64_t>(rows_.back().id);
  auto page = store_->page({search_, before, page_size});
  if (!page.ok()) error_ = QString::fromStdString(page.error);
  // A full page means there may be more: 450 matches come as 200, 200 and 50, and the 50 ends it.
  // With exactly 400, a third, empty page ends it.
  more_ = page.value.size() == static_cast<std::size_t>(page_size);
  return std::move(page.value);
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invalid root index has rows.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : column_count;
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::ToolTipRole) return tooltip_text(entry(index.row()), index.column());
  if (role != Qt::DisplayRole) return {};
  return cell_text(entry(index.row()), index.column());
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // In the order of the Column enum, whose values index this array.
  static const char* const titles[column_count] = {"时间", "短链", "长链", "服务"};
  return section >= 0 && section < column_count ? QString::fromUtf8(titles[section]) : QVariant();
}

bool HistoryTableModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && more_; }

void HistoryTableModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || !more_) return;
  std::vector<history::Entry> page = next_page();
  if (!error_.isEmpty()) emit status_changed();
  // beginInsertRows needs at least one row, as its last index is inclusive: 50 rows after 200 held
  // are announced as 200 to 249.
  if (page.empty()) return;
  const int first = rowCount();
  beginInsertRows({}, first, first + static_cast<int>(page.size()) - 1);
  std::move(page.begin(), page.end(), std::back_inserter(rows_));
  endInsertRows();
}

}  // namespace quorvel::app
