/*
 * Shows the history in a searchable table and carries out what the user asks of its rows. The
 * model reads from the recorder's store, while the recorder's signals bring in new links, finished
 * checks and notices. Typing reaches the model through a short timer, and each reload comes back
 * as status_changed, which rewrites the line under the table. Actions work either on the current
 * row (open, QR code, hops) or on the whole selection (copy, delete). Deleting and clearing go
 * straight to the store, then reload the model.
 */
#include "app/history/history_window.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/history/history_recorder.h"
#include "app/qr/qr_window.h"
#include "app/short_link_opening.h"
#include "text/code_page.h"

namespace quorvel::app {

HistoryWindow::HistoryWindow(HistoryRecorder& recorder, std::shared_ptr<LinkOpener> opener, QWidget* parent)
    : QDialog(parent), recorder_(recorder), opener_(std::move(opener)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromUtf8("历史记录"));
  // Created before build(), which hands it to the table. Its first read runs here, before anything
  // is connected, so the constructor calls show_status() itself at the end.
  model_ = new HistoryTableModel(recorder_.store(), this);
  // Taken after the model's first read, so that what this read made the store report is included.
  notices_ = recorder_.take_notices();
  build();
  add_actions();

  search_timer_.setSingleShot(true);
  search_timer_.setInterval(search_delay_ms);
  // Each keystroke starts the wait again: with keys at 0, 100 and 200 ms, one search runs at 450
  // ms.
  connect(search_, &QLineEdit::textChanged, &search_timer_, qOverload<>(&QTimer::start));
  connect(&search_timer_, &QTimer::timeout, this, [this] { model_->set_search(search_->text()); });
  connect(model_, &HistoryTableModel::status_changed, this, &HistoryWindow::show_status);
  // The reload keeps the search text but goes back to the first page, and the reset drops the
  // table's selection.
  connect(&recorder_, &HistoryRecorder::recorded, model_, &HistoryTableModel::reload);
  connect(&recorder_, &HistoryRecorder::verified, model_, &HistoryTableModel::set_verification);
  connect(&recorder_, &HistoryRecorder::notices_arrived, this, [this] {
    // Added to the earlier ones, so a notice once shown stays until the window closes.
    notices_ += recorder_.take_notices();
    show_status();
  });
  connect(table_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { open_link(index.row()); });
  show_status();
}

void HistoryWindow::build() {
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("历史_搜索"));
  search_->setAccessibleName(QString::fromUtf8("搜索历史记录"));
  search_->setPlaceholderText(QString::fromUtf8("搜索长链、短链或服务"));
  search_->setClearButtonEnabled(true);
  for (auto* clear : search_->findChildren<QToolButton*>())
    clear->setAccessibleName(QString::fromUtf8("清除搜索"));

  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("历史_列表"));
  table_->setAccessibleName(QString::fromUtf8("历史记录列表"));
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  // Tab leaves the table for the next widget instead of moving from cell to cell.
  table_->setTabKeyNavigation(false);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
  QHeaderView* header = table_->horizontalHeader();
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setHighlightSections(false);
  const QFontMetrics metrics = table_->fontMetrics();
  // Wide enough for any time in the model's yyyy-MM-dd HH:mm form, plus a margin.
  table_->setColumnWidth(HistoryTableModel::time_column,
                         metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00")) + 24);
  table_->setColumnWidth(HistoryTableModel::short_link_column, 240);
  table_->setColumnWidth(HistoryTableModel::service_column, 140);
  // The long address takes whatever width the fixed columns leave.
  header->setSectionResizeMode(HistoryTableModel::long_address_column, QHeaderView::Stretch);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("历史_状态"));
  status_->setAccessibleName(QString::fromUtf8("历史记录状态"));
  status_->setWordWrap(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(search_);
  layout->addWidget(table_, 1);
  layout->addWidget(status_);
  resize(900, 520);
  table_->setFocus();
}

void HistoryWindow::add_actions() {
  // Actions added to the table serve twice, as shortcuts and as entries of its context menu, in
  // the order added here. The shortcut context limits them to when the table has the focus, so
  // Copy and Delete in the search field still edit its text.
  const auto add = [this](const char* caption, QKeySequence keys, auto slot) {
    auto* action = new QAction(QString::fromUtf8(caption), table_);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, slot);
    table_->addAction(action);
    return action;
  };
  add("打开短链", QKeySequence(Qt::Key_Return), [this] { open_link(current_row()); });
  add("复制短链", QKeySequence::Copy, [this] { copy_column(HistoryTableModel::short_link_column); });
  add("复制长链", QKeySequence(), [this] { copy_column(HistoryTableModel::long_address_column); });
  add("二维码", QKeySequence(), [this] { show_qr_code(); });
  add("查看去向", QKeySequence(), [this] {
    const int row = current_row();
    // current_row() gives -1 when no row is current, and entry() throws for a row out of range.
    if (row >= 0 && row < model_->rowCount())
      emit hops_requested(QString::fromStdString(model_->entry(row).short_link));
  });
  add("删除", QKeySequence::Delete, [this] { delete_selected(); });
  auto* separator = new QAction(table_);
  separator->setSeparator(true);
  table_->addAction(separator);
  add("清空历史", QKeySequence(), [this] { clear_history(); });
  // Enter on the keypad opens too.
  auto* enter = new QAction(table_);
  enter->setShortcut(QKeySequence(Qt::Key_Enter));
  enter->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(enter, &QAction::triggered, this, [this] { open_link(current_row()); });
  // Added to the window, not the table, so it gets no entry in the context menu.
  addAction(enter);
  table_->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void HistoryWindow::show_status() {
  QString line;
  // The first case that holds wins. A failed count leaves total() at -1 but also sets error(), so
  // the -1 is never shown as a count.
  if (recorder_.store()->is_off()) {
    line = QString::fromUtf8("历史记录已关闭");
  } else if (!model_->error().isEmpty()) {
    line = QString::fromUtf8("历史记录无法读取：") + model_->error();
  } else if (search_->text().trimmed().isEmpty()) {
    line = QString::fromUtf8("共 %1 条").arg(model_->total());
  } else {
    line = QString::fromUtf8("找到 %1 条").arg(model_->total());
  }
  for (const QString& notice : notices_) line += QStringLiteral("\n") + notice;
  status_->setText(line);
}

std::vector<int> HistoryWindow::selected_rows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows()) rows.push_back(index.row());
  // The selection model promises no order; sorted, copied lines follow the table from top to
  // bottom.
  std::sort(rows.begin(), rows.end());
  return rows;
}

int HistoryWindow::current_row() const {
  const QModelIndex current = table_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void HistoryWindow::open_link(int row) {
  // Also turns away the -1 that current_row() gives when no row is current.
  if (row < 0 || row >= model_->rowCount()) return;
  // The entry holds UTF-8, and the address is handed on in GBK.
  open_web_address(text::utf8_to_gbk(model_->entry(row).short_link).view(), *opener_);
}

void HistoryWindow::copy_column(int column) {
  QStringList texts;
  for (const int row : selected_rows())
    texts << model_->data(model_->index(row, column), Qt::DisplayRole).toString();
  // With nothing selected the clipboard keeps what it had.
  if (!texts.isEmpty()) QGuiApplication::clipboard()->setText(texts.join(QStringLiteral("\n")));
}

void HistoryWindow::show_qr_code() {
  const int row = current_row();
  if (row < 0) return;
  auto* window = new QrWindow(QString::fromStdString(model_->entry(row).short_link), this);
  window->show();
}

void HistoryWindow::delete_selected() {
  const std::vector<int> rows = selected_rows();
  if (rows.empty()) return;
  // A single row goes without a question; from two rows up, any answer but Yes keeps them all.
  if (rows.size() > 1 &&
      QMessageBox::question(this, windowTitle(),
                            QString::fromUtf8("删除选中的 %1 条历史记录？").arg(rows.size())) !=
          QMessageBox::Yes)
    return;
  std::vector<std::int64_t> ids;
  for (const int row : rows) ids.push_back(model_->entry(row).id);
  for (const std::int64_t id : ids) recorder_.store()->remove(id);
  // One reload after the last removal, since each one counts and reads the first page again.
  model_->reload();
}

void HistoryWindow::clear_history() {
  // Asked however few rows there are, and the whole history goes, not just the rows the search
  // finds.
  if (QMessageBox::question(this, windowTitle(), QString::fromUtf8("清空全部历史记录？此操作无法撤销。")) !=
      QMessageBox::Yes)
    return;
  recorder_.store()->clear();
  model_->reload();
}

}  // namespace quorvel::app
