// 批量生成: every link in a pasted text or an opened file shortened through
// one service, several at a time, with the text given back with its links
// replaced, the short links, or a CSV of the results.
#pragma once

#include <QDialog>
#include <QPointer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/batch/batch_run.h"
#include "core/link_batch.h"
#include "core/link_finder.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

namespace quorvel::app {

class BatchTableModel;
class HistoryRecorder;

class BatchWindow final : public QDialog {
  Q_OBJECT

 public:
  // `services` in the order of the interface list, `selected` the one chosen
  // at first (-1 for none); `options` everything but the request; each link
  // made goes into `history` when there is one.
  BatchWindow(std::vector<BatchService> services, int selected, core::BatchOptions options,
              QPointer<HistoryRecorder> history, QWidget* parent);
  ~BatchWindow() override;

  // Puts a file's text into the text box, read as UTF-8, else as GBK; false
  // (and a line in the status) when it cannot be read.
  bool open_file(const std::filesystem::path& file);
  // Starts a batch of the links in the text box; false when none is started.
  bool start();
  void cancel();
  bool running() const { return static_cast<bool>(run_); }

  const BatchTableModel& table() const { return *model_; }
  // The text as it was at 开始, each link made so far replaced.
  QString replaced_text() const;
  // One short link a line, in the order of the table.
  QString short_links() const;
  // long,short,check,error with a header row, RFC 4180.
  std::string csv_text() const;

 signals:
  void finished_batch();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;  // Esc closes as the window's close button does

 private:
  void build();
  void take_arrived();
  void finish(const core::BatchSummary& summary);
  void show_status(const QString& text);
  void choose_file();
  void export_csv();

  std::vector<BatchService> services_;
  core::BatchOptions options_;
  QPointer<HistoryRecorder> history_;
  std::string text_;         // UTF-8, as it stood at 开始
  std::string opened_text_;  // UTF-8, the last file opened, its line ends as they were
  QString opened_shown_;     // that file as the text box shows it
  core::TextKind opened_kind_ = core::TextKind::plain;  // an HTML file writes &amp; for &
  std::vector<core::LinkSpan> spans_;
  std::shared_ptr<BatchRun> run_;
  std::size_t arrived_ = 0;
  bool close_when_finished_ = false;

  QPlainTextEdit* text_box_ = nullptr;
  QComboBox* service_box_ = nullptr;
  QPushButton* start_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* status_ = nullptr;
  QTableView* view_ = nullptr;
  BatchTableModel* model_ = nullptr;
  QTimer* poll_ = nullptr;
};

}  // namespace quorvel::app
