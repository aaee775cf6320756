/*
 * Lets the user paste or open a text, shortens the links found in it through one service, and
 * offers the results as replaced text, a list or CSV. start() freezes the text and its link spans,
 * fills the table and creates a BatchRun; a timer then calls take_arrived() until a summary
 * appears and finish() unlocks the controls. A non-empty run_ is what marks a batch as running.
 * Row i of the table, spans_[i] and the i-th address sent are the same link, and both display and
 * replacement rely on that.
 */
#include "app/batch/batch_window.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <fstream>
#include <iterator>

#include "app/batch/batch_table_model.h"
#include "app/history/history_recorder.h"
#include "app/qt_text.h"
#include "app/window_look.h"
#include "core/batch_csv.h"
#include "text/code_page.h"

namespace quorvel::app {
namespace {

// Results are taken this often: often enough to look live, seldom enough
// that ten thousand of them make a few hundred table updates.
constexpr int poll_interval_ms = 50;
// Far more text than anyone pastes; a larger file is no text to shorten.
constexpr std::uintmax_t largest_file = 16u << 20;

QPushButton* add_button(QLayout& layout, QWidget& parent, const char* name, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), &parent);
  button->setObjectName(QString::fromUtf8(name));
  name_for_screen_readers(*button, text);
  layout.addWidget(button);
  return button;
}

}  // namespace

BatchWindow::BatchWindow(std::vector<BatchService> services, int selected, core::BatchOptions options,
                         QPointer<HistoryRecorder> history, QWidget* parent)
    : QDialog(parent), services_(std::move(services)), options_(std::move(options)), history_(history) {
  setObjectName(QStringLiteral("批量生成窗口"));
  setWindowTitle(QString::fromUtf8("批量生成"));
  setAttribute(Qt::WA_DeleteOnClose);
  build();
  // An index outside the list leaves the box on its own default choice.
  if (selected >= 0 && selected < service_box_->count()) service_box_->setCurrentIndex(selected);
  resize(760, 560);
  text_box_->setFocus();
}

// Does not wait: the thread keeps its BatchRun alive by itself, and results that arrive from here
// on are not taken.
BatchWindow::~BatchWindow() {
  if (run_) run_->cancel();
}

void BatchWindow::build() {
  auto* layout = new QVBoxLayout(this);
  auto* text_label = new QLabel(QString::fromUtf8("含链接的文本（粘贴，或打开文件）："), this);
  text_box_ = new QPlainTextEdit(this);
  text_box_->setObjectName(QStringLiteral("编辑框_批量文本"));
  name_for_screen_readers(*text_box_, "含链接的文本", "其中每个 http 或 https 链接都会被缩短");
  text_label->setBuddy(text_box_);
  layout->addWidget(text_label);
  layout->addWidget(text_box_, 2);

  auto* controls = new QHBoxLayout();
  QPushButton* open = add_button(*controls, *this, "按钮_打开文件", "打开文件…");
  auto* service_label = new QLabel(QString::fromUtf8("短链服务："), this);
  controls->addWidget(service_label);
  service_box_ = new QComboBox(this);
  service_box_->setObjectName(QStringLiteral("组合框_服务"));
  name_for_screen_readers(*service_box_, "短链服务");
  service_label->setBuddy(service_box_);
  for (const BatchService& service : services_) service_box_->addItem(to_qstring(service.name));
  controls->addWidget(service_box_, 1);
  start_button_ = add_button(*controls, *this, "按钮_开始", "开始");
  start_button_->setToolTip(QStringLiteral("Ctrl+Return"));
  cancel_button_ = add_button(*controls, *this, "按钮_取消", "取消");
  cancel_button_->setEnabled(false);
  layout->addLayout(controls);

  auto* progress_row = new QHBoxLayout();
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("进度条"));
  // Qt draws a bar with the range 0 to 0 as a busy indicator, so the idle bar gets a maximum of 1.
  progress_->setRange(0, 1);
  progress_->setValue(0);
  count_ = new QLabel(QStringLiteral("0 / 0"), this);
  count_->setObjectName(QStringLiteral("标签_进度"));
  progress_row->addWidget(progress_, 1);
  progress_row->addWidget(count_);
  layout->addLayout(progress_row);

  model_ = new BatchTableModel(this);
  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("表格_链接"));
  name_for_screen_readers(*view_, "找到的链接");
  view_->setModel(model_);
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setWordWrap(false);
  view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  view_->horizontalHeader()->setStretchLastSection(true);
  view_->setColumnWidth(BatchTableModel::number_column, 50);
  view_->setColumnWidth(BatchTableModel::long_column, 260);
  view_->setColumnWidth(BatchTableModel::short_column, 180);
  view_->setColumnWidth(BatchTableModel::check_column, 40);
  layout->addWidget(view_, 3);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("标签_状态"));
  status_->setWordWrap(true);
  layout->addWidget(status_);

  auto* results = new QHBoxLayout();
  QPushButton* copy_text = add_button(*results, *this, "按钮_复制替换后的文本", "复制替换后的文本");
  QPushButton* copy_links = add_button(*results, *this, "按钮_复制短链", "复制短链");
  QPushButton* export_button = add_button(*results, *this, "按钮_导出CSV", "导出 CSV");
  results->addStretch(1);
  layout->addLayout(results);

  // Idle until start() starts it; finish() stops it again.
  poll_ = new QTimer(this);
  poll_->setInterval(poll_interval_ms);
  connect(poll_, &QTimer::timeout, this, &BatchWindow::take_arrived);
  connect(open, &QPushButton::clicked, this, &BatchWindow::choose_file);
  connect(start_button_, &QPushButton::clicked, this, &BatchWindow::start);
  connect(cancel_button_, &QPushButton::clicked, this, &BatchWindow::cancel);
  // Return is the main key and Enter the one on the keypad. Pressing either during a batch does
  // nothing, because start() returns at once while run_ is set.
  for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), this);
    connect(shortcut, &QShortcut::activated, this, &BatchWindow::start);
  }
  connect(copy_text, &QPushButton::clicked, this,
          [this] { QGuiApplication::clipboard()->setText(replaced_text()); });
  connect(copy_links, &QPushButton::clicked, this,
          [this] { QGuiApplication::clipboard()->setText(short_links()); });
  connect(export_button, &QPushButton::clicked, this, &BatchWindow::export_csv);
}

bool BatchWindow::open_file(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  // The size is checked before anything is read, so an oversized file never reaches memory.
  // Exactly 16 MiB (16777216 bytes) is still accepted.
  if (error || size > largest_file) {
    show_status(QString::fromUtf8(error ? "无法读取该文件。" : "文件太大（超过 16 MiB），未打开。"));
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A file that could not be opened has its fail bit set without end-of-file; an empty file passes
  // and simply clears the box.
  if (!in && !in.eof()) {
    show_status(QString::fromUtf8("无法读取该文件。"));
    return false;
  }
  opened_text_ = text::utf8_or_gbk_to_utf8(bytes).str();
  opened_kind_ = core::text_kind_of(file.filename().string());
  text_box_->setPlainText(QString::fromStdString(opened_text_));
  // Read back from the box, not copied from opened_text_, because the box changes line ends:
  // "a\r\nb" comes back as "a\nb". start() compares against this form to tell whether the user
  // edited the text.
  opened_shown_ = text_box_->toPlainText();
  show_status({});
  return true;
}

void BatchWindow::choose_file() {
  const QString file =
      QFileDialog::getOpenFileName(this, QString::fromUtf8("打开文件"), {},
                                   QString::fromUtf8("文本 (*.txt *.md *.html *.htm *.csv);;所有文件 (*)"));
  if (!file.isEmpty()) open_file(std::filesystem::path(file.toStdString()));
}

bool BatchWindow::start() {
  if (run_) return false;
  const int service = service_box_->currentIndex();
  // The index is -1 when the box has no entries.
  if (service < 0 || service >= static_cast<int>(services_.size())) {
    show_status(QString::fromUtf8("请先选择一个短链服务。"));
    return false;
  }
  // The box shows line ends as line feeds; a file left as it was opened keeps its own.
  const QString in_box = text_box_->toPlainText();
  // Text left as opened is taken from opened_text_ with its original line ends and the kind
  // derived from the file name. After any edit the box's content is used and counts as plain text,
  // even if it came from a file.
  const bool as_opened = in_box == opened_shown_ && !opened_text_.empty();
  text_ = as_opened ? opened_text_ : in_box.toStdString();
  const core::TextKind kind = as_opened ? opened_kind_ : core::TextKind::plain;
  spans_ = core::find_links(text_);
  if (spans_.empty()) {
    show_status(QString::fromUtf8("文本中没有找到 http 或 https 链接。"));
    return false;
  }
  if (const std::string refusal = core::batch_size_refusal(spans_.size()); !refusal.empty()) {
    show_status(QString::fromUtf8("找到 %1 个链接，一次最多 %2 个；未发送任何请求。")
                    .arg(spans_.size())
                    .arg(core::most_batch_addresses));
    // text_ is already the new text while the table still shows the previous batch. With no spans,
    // replaced_text() cannot put the old short links into it.
    spans_.clear();
    return false;
  }
  std::vector<std::string> addresses;
  QStringList shown;
  // Both lists are built in span order, which gives a link the same index in the table, in the
  // batch and in spans_.
  for (const core::LinkSpan& span : spans_) {
    addresses.push_back(core::link_address(text_, span, kind));
    shown << QString::fromStdString(addresses.back());
  }
  model_->set_links(shown);
  arrived_ = 0;
  progress_->setRange(0, static_cast<int>(spans_.size()));
  progress_->setValue(0);
  count_->setText(QStringLiteral("0 / %1").arg(spans_.size()));
  show_status(QString::fromUtf8("正在生成…"));
  // The table's rows are the links of the text as it was, so the text is kept
  // from edits. Disabled, not read-only, and the focus moved to the table (where
  // Return cancels nothing) and not given back: hiding or showing the text
  // cursor lays a long one-line text out again, a tenth of a second and 25 MiB
  // for ten thousand links.
  if (text_box_->hasFocus()) view_->setFocus();
  text_box_->setEnabled(false);
  start_button_->setEnabled(false);
  cancel_button_->setEnabled(true);
  // The service and options are copied, so the window can start further batches with them. From
  // here on run_ blocks a second start until finish() clears it.
  run_ = BatchRun::start(std::move(addresses), services_[static_cast<std::size_t>(service)], options_);
  poll_->start();
  return true;
}

void BatchWindow::cancel() {
  // A second call, such as closing the window after pressing cancel, changes nothing.
  if (!run_ || run_->cancelled()) return;
  run_->cancel();
  cancel_button_->setEnabled(false);
  show_status(QString::fromUtf8("正在取消：不再发出新的请求，等待已发出的请求结束…"));
}

void BatchWindow::take_arrived() {
  if (!run_) return;
  // Taken in the other order, the last links could arrive between the two calls: the summary would
  // then be seen, finish() would drop the run, and those links would be lost.
  const std::optional<core::BatchSummary> summary = run_->summary();  // before the last links are taken
  std::vector<ArrivedLink> arrived = run_->take_arrived();
  std::vector<BatchRowResult> rows;
  rows.reserve(arrived.size());
  for (ArrivedLink& link : arrived) {
    // The recorder is held by a QPointer, which turns null if it is deleted first; the row is
    // still shown then. Recording happens here, on the window's thread, not on the batch's.
    if (link.history && history_) history_->record(*link.history);
    rows.push_back(std::move(link.row));
  }
  model_->apply(rows);
  // Counts over the whole batch: with 120 links, groups of 40 and 35 show 75 / 120.
  arrived_ += arrived.size();
  progress_->setValue(static_cast<int>(arrived_));
  count_->setText(QStringLiteral("%1 / %2").arg(arrived_).arg(spans_.size()));
  if (summary) finish(*summary);
}

void BatchWindow::finish(const core::BatchSummary& summary) {
  poll_->stop();
  // Lets start() accept a new batch and closeEvent() stop holding the window open, so it must come
  // before the close() below. text_, spans_ and the table stay for copying and export.
  run_.reset();
  text_box_->setEnabled(true);
  start_button_->setEnabled(true);
  cancel_button_->setEnabled(false);
  QString status = QString::fromUtf8("完成：%1 个短链，%2 个失败").arg(summary.made).arg(summary.failed);
  if (summary.not_sent > 0) status += QString::fromUtf8("，%1 个已取消未发送").arg(summary.not_sent);
  // A refusal means the batch as a whole did not run, so its message replaces the counts instead
  // of following them.
  if (!summary.refusal.empty()) status = QString::fromStdString(summary.refusal);
  show_status(status + QString::fromUtf8("。"));
  emit finished_batch();
  // Set when the user closed the window during the batch; it has been hidden since and goes away
  // now.
  if (close_when_finished_) close();
}

void BatchWindow::show_status(const QString& text) { status_->setText(text); }

QString BatchWindow::replaced_text() const {
  // One entry per span; a link without a short link keeps an empty optional. Works during a batch
  // too, with the links that have arrived so far.
  std::vector<std::optional<std::string>> replacements(spans_.size());
  for (int row = 0; row < model_->rowCount() && row < static_cast<int>(spans_.size()); ++row) {
    const QString& link = model_->result(row).short_link;
    if (!link.isEmpty()) replacements[static_cast<std::size_t>(row)] = link.toStdString();
  }
  return QString::fromStdString(core::replace_links(text_, spans_, replacements));
}

QString BatchWindow::short_links() const {
  QStringList links;
  for (int row = 0; row < model_->rowCount(); ++row)
    if (!model_->result(row).short_link.isEmpty()) links << model_->result(row).short_link;
  return links.join(QLatin1Char('\n'));
}

std::string BatchWindow::csv_text() const {
  std::string csv = core::csv_row({"long", "short", "check", "error"});
  for (int row = 0; row < model_->rowCount(); ++row) {
    const BatchRowResult& result = model_->result(row);
    // The check column gets the verdict word, not the mark shown in the table, and is empty for an
    // unchecked link.
    csv += core::csv_row({model_->long_address(row).toStdString(), result.short_link.toStdString(),
                          result.check_word, result.reason.toStdString()});
  }
  return csv;
}

void BatchWindow::export_csv() {
  const QString file = QFileDialog::getSaveFileName(
      this, QString::fromUtf8("导出 CSV"), QStringLiteral("links.csv"), QStringLiteral("CSV (*.csv)"));
  if (file.isEmpty()) return;
  std::ofstream out(std::filesystem::path(file.toStdString()), std::ios::binary | std::ios::trunc);
  const std::string csv = csv_text();
  out.write(csv.data(), static_cast<std::streamsize>(csv.size()));
  // Closed before `out` is tested, because buffered bytes may only be written now and a full disk
  // would show up here. A file that failed to open also ends in the error message, as the stream
  // stays failed.
  out.close();
  show_status(out ? QString::fromUtf8("已导出 %1").arg(file) : QString::fromUtf8("无法写入 %1").arg(file));
}

void BatchWindow::closeEvent(QCloseEvent* event) {
  if (!run_) return QDialog::closeEvent(event);
  // The open requests finish and their links are kept; the window goes after them.
  cancel();
  // The poll timer goes on running in the hidden window, so finish() is still reached and closes
  // it. Ignoring the event keeps WA_DeleteOnClose from deleting the window before the last links
  // are recorded.
  close_when_finished_ = true;
  hide();
  event->ignore();
}

// QDialog calls this for Escape and would merely hide the window. Going through close() brings it
// to closeEvent(), so Escape during a batch also cancels and waits for the open requests.
void BatchWindow::reject() { close(); }

}  // namespace quorvel::app
