// The links of a batch as a table (序号, 长链, 短链, 核对, 原因): every link
// found is a row from the start, and results fill their rows in groups, so
// ten thousand of them never hold up the window.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace quorvel::app {

// What became of one link, ready to show.
struct BatchRowResult {
  int row = 0;
  QString short_link;  // "" when none was made
  QString check_mark;  // ✓ ? ! or ""
  QString check_colour;
  QString check_tooltip;
  std::string check_word;  // matches, leads_elsewhere, cannot_tell; "" when not checked
  QString reason;          // why no link was made, "" when one was
};

class BatchTableModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { number_column, long_column, short_column, check_column, reason_column, column_count };

  explicit BatchTableModel(QObject* parent);

  void set_links(const QStringList& long_addresses);
  // One change notice for the whole group.
  void apply(const std::vector<BatchRowResult>& results);

  const QString& long_address(int row) const { return rows_.at(static_cast<std::size_t>(row)).long_address; }
  const BatchRowResult& result(int row) const { return rows_.at(static_cast<std::size_t>(row)).result; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Row {
    QString long_address;
    BatchRowResult result;
  };
  std::vector<Row> rows_;
};

}  // namespace quorvel::app
