// The history window: a search field, the links kept (newest first) and a
// line with their count. A link opens, copies, shows as a QR code or goes
// away from here; a generation made while it is open appears at the top.
#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>
#include <vector>

#include "app/history/history_table_model.h"

class QLabel;
class QLineEdit;
class QTableView;

namespace quorvel::app {

class HistoryRecorder;
class LinkOpener;

class HistoryWindow final : public QDialog {
  Q_OBJECT

 public:
  static constexpr int search_delay_ms = 250;

  // Destroyed when closed.
  HistoryWindow(HistoryRecorder& recorder, std::shared_ptr<LinkOpener> opener, QWidget* parent);

  HistoryTableModel& model() { return *model_; }

 signals:
  // "查看去向" asks where the current row's short link leads.
  void hops_requested(const QString& link);

 private:
  void build();
  void add_actions();
  void show_status();
  std::vector<int> selected_rows() const;
  int current_row() const;
  void open_link(int row);
  void copy_column(int column);
  void show_qr_code();
  void delete_selected();
  void clear_history();

  HistoryRecorder& recorder_;
  std::shared_ptr<LinkOpener> opener_;
  HistoryTableModel* model_ = nullptr;
  QLineEdit* search_ = nullptr;
  QTableView* table_ = nullptr;
  QLabel* status_ = nullptr;
  QTimer search_timer_;
  QStringList notices_;
};

}  // namespace quorvel::app
