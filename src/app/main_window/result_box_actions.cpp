/*
 * Ties the result box to its actions, its failure mark and the optional link check. Changes of the
 * box's text enable or disable the link actions, and the same actions serve both the window's
 * shortcuts and the context menu. After a generation, show_outcome writes the note and keeps its
 * tooltip; if checks are on, check_link later leads to show_check, which adds its line to that
 * kept tooltip. The automatic copy happens in just one of these two steps, depending on whether a
 * checker exists.
 */
#include "app/main_window/result_box_actions.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextDocumentFragment>
#include <QToolTip>

#include "app/generation_note.h"
#include "app/link/link_check_note.h"
#include "app/link/link_check_runner.h"
#include "app/qr/qr_window.h"
#include "app/qt_text.h"

namespace quorvel::app {

bool is_web_address(const QString& text) {
  return text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
         text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

// box becomes the parent of this object, which in turn is the parent of the four actions, so they
// are deleted along with the box. window and mark are held by reference and must outlive any use
// of this object.
ResultBoxActions::ResultBoxActions(QLineEdit& box, QWidget& window, QLabel& mark)
    : QObject(&box),
      box_(box),
      window_(window),
      mark_(mark),
      copy_(new QAction(QString::fromUtf8("复制短链"), this)),
      qr_code_(new QAction(QString::fromUtf8("二维码"), this)),
      go_to_box_(new QAction(QString::fromUtf8("转到短链框"), this)),
      hops_(new QAction(QString::fromUtf8("查看去向"), this)) {
  copy_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  qr_code_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q));
  go_to_box_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
  for (QAction* action : {copy_, qr_code_, go_to_box_, hops_}) {
    action->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works only through a widget that holds its action. Adding the actions to the
    // window makes theirs work wherever the focus is in it, without passing ownership.
    window.addAction(action);
  }
  connect(copy_, &QAction::triggered, this, &ResultBoxActions::copy_link);
  connect(qr_code_, &QAction::triggered, this, &ResultBoxActions::show_qr_code);
  connect(go_to_box_, &QAction::triggered, this, &ResultBoxActions::go_to_box);
  connect(hops_, &QAction::triggered, this, [this] {
    if (is_web_address(box_.text())) emit hops_requested(box_.text());
  });
  connect(&box, &QLineEdit::textChanged, this, &ResultBoxActions::follow_box_text);
  // textChanged reports later changes only, so the text already in the box needs this first call.
  follow_box_text();
  box.installEventFilter(this);

  mark.setTextFormat(Qt::PlainText);
  mark.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  mark.setStyleSheet(QStringLiteral("color: #c00000;"));
  mark.hide();
}

void ResultBoxActions::follow_box_text() {
  const bool link = is_web_address(box_.text());
  // Disabling an action silences its shortcut as well. go_to_box_ is left out because it is useful
  // without a link.
  copy_->setEnabled(link);
  qr_code_->setEnabled(link);
  hops_->setEnabled(link);
}

std::unique_ptr<QMenu> ResultBoxActions::context_menu() {
  std::unique_ptr<QMenu> menu(box_.createStandardContextMenu());
  // For an empty menu value(0) is null, and inserting before null appends. Each insertion goes
  // directly before the same action, so the entries keep the order written here. They belong to
  // this object and survive the menu's deletion.
  QAction* first_standard = menu->actions().value(0);
  menu->insertAction(first_standard, copy_);
  menu->insertAction(first_standard, qr_code_);
  menu->insertAction(first_standard, hops_);
  menu->insertSeparator(first_standard);
  return menu;
}

void ResultBoxActions::copy_link() {
  if (is_web_address(box_.text())) QGuiApplication::clipboard()->setText(box_.text());
}

QrWindow* ResultBoxActions::show_qr_code() {
  if (!is_web_address(box_.text())) return nullptr;
  // The window deletes itself when closed, so the returned pointer is good only until then.
  auto* window = new QrWindow(box_.text(), &window_);
  window->show();
  return window;
}

void ResultBoxActions::go_to_box() {
  box_.setFocus(Qt::ShortcutFocusReason);
  box_.selectAll();
  if (!box_.toolTip().isEmpty())
    QToolTip::showText(box_.mapToGlobal(QPoint(0, box_.height())), box_.toolTip(), &box_);
}

void ResultBoxActions::show_outcome(const core::Generation& generation, const QString& service,
                                    std::chrono::milliseconds took) {
  if (!generation.sent && !generation.unsent_with_reason()) return;
  const GenerationNote note = describe_generation(generation, service, took);
  box_.setPlaceholderText(note.placeholder);
  box_.setToolTip(note.tooltip);
  // Kept apart from the box's tooltip so that show_check starts from the generation's text each
  // time and its lines do not pile up.
  box_tooltip_ = note.tooltip;
  // Undoes the colour and the large bold type that show_check may have left on the mark.
  mark_.setStyleSheet(QStringLiteral("color: #c00000;"));
  mark_.setText(note.mark);
  mark_.setToolTip(note.tooltip);
  mark_.setVisible(!note.mark.isEmpty());
  // A screen reader reads descriptions, not tooltips, and no markup.
  const QString said = QTextDocumentFragment::fromHtml(note.tooltip).toPlainText();
  box_.setAccessibleDescription(said);
  mark_.setAccessibleName(note.mark.isEmpty() ? QString::fromUtf8("生成失败")
                                              : QString::fromUtf8("生成失败：%1").arg(note.mark));
  mark_.setAccessibleDescription(said);
  // copy_link takes whatever the box holds, so the new link must be in the box before this call.
  // With a checker present the copy is left to show_check.
  if (copy_on_success_ && generation.has_short_link() && !checks_) copy_link();
}

void ResultBoxActions::set_link_check(std::optional<core::LinkRequestOptions> options) {
  // A changed set of options replaces the runner outright; deleting null is harmless. No options
  // means no runner, which is how the other methods recognise that checks are off.
  delete checks_;
  checks_ = options ? new LinkCheckRunner(std::move(*options), this) : nullptr;
}

void ResultBoxActions::forget_check() {
  if (checks_) checks_->forget();
}

void ResultBoxActions::check_link(const core::Generation& generation, const text::Text& long_address,
                                  std::function<void(const core::LinkCheck&)> also) {
  if (!checks_ || !generation.has_short_link()) return;
  // The callback moves `also` into itself because the outcome can arrive after check_link has
  // returned.
  checks_->start(generation, long_address, [this, also = std::move(also)](const core::LinkCheck& check) {
    show_check(check);
    if (also) also(check);
  });
}

void ResultBoxActions::show_check(const core::LinkCheck& check) {
  const LinkCheckNote note = describe_check(check);
  // One character: larger than the failure words, so it reads at a glance.
  mark_.setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 18px;").arg(note.colour));
  mark_.setText(note.mark);
  mark_.setToolTip(note.tooltip);
  mark_.setAccessibleName(note.tooltip);
  mark_.setAccessibleDescription(note.tooltip);
  mark_.show();
  // The generation's tooltip is rich text: the check's line joins it escaped.
  const QString line = note.tooltip.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  box_.setToolTip(box_tooltip_.isEmpty() ? QStringLiteral("<qt>%1</qt>").arg(line)
                                         : box_tooltip_ + QStringLiteral("<br>") + line);
  box_.setAccessibleDescription(QTextDocumentFragment::fromHtml(box_.toolTip()).toPlainText());
  // Any verdict other than leads_elsewhere still copies, not only a confirmed match.
  if (copy_on_success_ && check.verdict != core::LinkVerdict::leads_elsewhere) copy_link();
}

bool ResultBoxActions::eventFilter(QObject* watched, QEvent* event) {
  // Returning false lets the box handle its other events itself; true below keeps it from opening
  // its standard menu too.
  if (watched != &box_ || event->type() != QEvent::ContextMenu) return false;
  // Not exec(): a generation may be waiting below this event, and a nested
  // loop here would hold its transfer until the menu closes.
  QMenu* menu = context_menu().release();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
  return true;
}

}  // namespace quorvel::app
