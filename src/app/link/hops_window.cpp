/*
 * Follows a short link on a worker thread and lists each hop it took. The constructor builds the
 * window with a waiting text and a disabled button, then starts the worker. The finished chain is
 * posted back to the UI thread, where show_hops fills the table, words the ending and enables the
 * button if a final address is known. Only a click on that button opens the address.
 */
#include "app/link/hops_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <system_error>
#include <thread>

#include "app/link/link_check_note.h"
#include "app/qt_text.h"
#include "app/short_link_opening.h"
#include "app/transfer_cause_text.h"
#include "app/ui_thread_post.h"
#include "text/code_page.h"

namespace quorvel::app {
namespace {

// The tooltip repeats the whole text, as the column may cut it. The flags leave out editing.
QTableWidgetItem* cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setToolTip(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

QString status_text(const core::LinkAnswer& answer) {
  // A nonzero failure code puts the message in place of the status, as in a failed request;
  // otherwise the number itself is shown, such as 302.
  if (answer.failure_code != 0) return to_qstring(answer.message.view());
  return QString::number(answer.status_code);
}

// A failed hop's cell tells why in its tooltip, under the numbered message.
QTableWidgetItem* status_cell(const core::LinkAnswer& answer) {
  QTableWidgetItem* item = cell(status_text(answer));
  const QString cause = transfer_cause_text(answer.cause);
  if (answer.failure_code != 0 && !cause.isEmpty())
    item->setToolTip(item->text() + QString::fromUtf8("\n原因：") + cause);
  return item;
}

}  // namespace

QString describe_hops_end(core::HopsEnd end) {
  switch (end) {
    case core::HopsEnd::answer:
      return QString::fromUtf8("最终地址已找到");
    case core::HopsEnd::failed:
      return QString::fromUtf8("请求失败，去向未明");
    case core::HopsEnd::loop:
      return QString::fromUtf8("跳转形成循环，已停止");
    case core::HopsEnd::not_web:
      return QString::fromUtf8("跳转到非 http/https 地址，未访问");
    case core::HopsEnd::no_target:
      return QString::fromUtf8("跳转没有可读的目标地址");
    case core::HopsEnd::too_many:
      // Leaves the switch for the text below, which also covers a value outside the enum.
      break;
  }
  return QString::fromUtf8("跳转次数过多，已停止");
}

HopsWindow::HopsWindow(const text::Text& link, core::LinkRequestOptions options,
                       std::shared_ptr<LinkOpener> opener, QWidget* parent)
    : QWidget(parent, Qt::Window), opener_(std::move(opener)) {
  setObjectName(QStringLiteral("去向窗口"));
  setWindowTitle(QString::fromUtf8("查看去向"));
  setAttribute(Qt::WA_DeleteOnClose);
  resize(640, 260);
  auto* layout = new QVBoxLayout(this);
  table_ = new QTableWidget(0, 4, this);
  table_->setObjectName(QStringLiteral("去向列表"));
  table_->setAccessibleName(QString::fromUtf8("跳转经过的地址"));
  table_->setHorizontalHeaderLabels({QString::fromUtf8("步"), QString::fromUtf8("状态"),
                                     QString::fromUtf8("地址"), QString::fromUtf8("跳转到")});
  table_->verticalHeader()->hide();
  // Long addresses share the width and are cut in the middle; each cell's tooltip holds all of it.
  QHeaderView* header = table_->horizontalHeader();
  header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  header->setSectionResizeMode(2, QHeaderView::Stretch);
  header->setSectionResizeMode(3, QHeaderView::Stretch);
  table_->setTextElideMode(Qt::ElideMiddle);
  table_->setWordWrap(false);
  end_ = new QLabel(QString::fromUtf8("正在查询去向…"), this);
  end_->setObjectName(QStringLiteral("去向结果"));
  end_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  open_ = new QPushButton(QString::fromUtf8("打开最终地址"), this);
  open_->setObjectName(QStringLiteral("按钮_打开最终地址"));
  open_->setAccessibleName(QString::fromUtf8("在浏览器中打开最终地址"));
  // Stays off until show_hops has an address to open.
  open_->setEnabled(false);
  layout->addWidget(table_);
  layout->addWidget(end_);
  layout->addWidget(open_, 0, Qt::AlignRight);
  connect(open_, &QPushButton::clicked, this, &HopsWindow::open_final_address);

  // The window may be closed and deleted while the worker runs. The worker only carries this
  // pointer along; it is tested on the UI thread, where the window is also deleted, so it can't
  // vanish between the test and the call.
  QPointer<HopsWindow> self(this);
  try {
    // Link and options are captured by value, because the constructor returns, and its arguments
    // may go, long before the worker is done.
    std::thread([self, link, options] {
      core::LinkHops hops = core::follow_link(link.view(), core::default_max_hops, options);
      post_to_ui_thread([self, hops = std::move(hops)] {
        if (self) self->show_hops(hops);
      });
    }).detach();
  } catch (const std::system_error&) {
    // The system gave no thread, so no hops will arrive: this text replaces the waiting one and
    // the button stays disabled.
    end_->setText(QString::fromUtf8("无法开始查询"));
  }
}

void HopsWindow::show_hops(const core::LinkHops& hops) {
  // Sets the row count to this chain's length, so a second call leaves no rows of a longer chain
  // behind.
  table_->setRowCount(static_cast<int>(hops.hops.size()));
  for (int row = 0; row < table_->rowCount(); ++row) {
    const core::LinkHop& hop = hops.hops[static_cast<std::size_t>(row)];
    // Steps count from 1 for the reader: row 0 shows "1". The table owns the items it is given and
    // deletes those they replace.
    table_->setItem(row, 0, cell(QString::number(row + 1)));
    table_->setItem(row, 1, status_cell(hop.answer));
    table_->setItem(row, 2, cell(readable_address(hop.address)));
    // A hop that leads no further has an empty next address and gets an empty cell.
    table_->setItem(row, 3, cell(hop.next.empty() ? QString() : readable_address(hop.next)));
  }
  final_address_ = hops.final_address;
  QString end = describe_hops_end(hops.end);
  if (!final_address_.empty()) end += QString::fromUtf8("：") + readable_address(final_address_);
  end_->setText(end);
  open_->setEnabled(!final_address_.empty());
}

void HopsWindow::open_final_address() {
  // Kept in UTF-8 for display and turned into GBK only here, for the opener. Without an opener the
  // click does nothing.
  if (!final_address_.empty() && opener_) opener_->open(text::utf8_to_gbk(final_address_).view());
}

}  // namespace quorvel::app
