/*
 * Takes the clipboard's text, has its link or links shortened, and puts the result back if the
 * clipboard still allows it. run reads the clipboard and lets core::decide_clipboard choose
 * between refusing, one address and a text with links. The outcome arrives later in a callback
 * that holds the first reading, reads the clipboard again and asks core::place_on_clipboard
 * whether to write. The paths end in tell, which sends the notification and then runs the caller's
 * done.
 */
#include "app/desktop/clipboard_shortening.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "app/desktop/outside_shortening.h"
#include "app/notifications/desktop_notification.h"
#include "core/link_batch.h"

namespace quorvel::app {
namespace {

QString not_shortened() { return QString::fromUtf8("未能缩短链接"); }

// The few short links a notification lists of a text whose links were not put back.
constexpr int listed_links = 10;

// The notification goes first because done receives its pending call and may wait on it; done may
// be empty, as run's default is.
void tell(const QString& summary, const QString& body, const ClipboardShortening::Done& done, bool placed) {
  const QDBusPendingCall told = notify_desktop(summary, body);
  if (done) done(placed, told);
}

// Runs once at the start and again when an outcome arrives. Null content reads as empty text, and
// marked content gives empty text with the flag set, which lets the decision tell the two apart.
core::ClipboardContent read_clipboard() {
  const QMimeData* content = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  const bool secret = content && marked_secret(*content);
  return {content && !secret ? content->text().toStdString() : std::string(), secret};
}

QString admission_words(Admission admission) {
  if (admission == Admission::busy) return QString::fromUtf8("正在缩短的链接太多，未发送请求");
  return QString::fromUtf8("程序正在退出，未发送请求");
}

// Why a link that was made is not on the clipboard.
QString not_placed(core::ClipboardPlacing placing) {
  // place and nothing_made have no words of their own here and get the general failure headline.
  switch (placing) {
    case core::ClipboardPlacing::leads_elsewhere:
      return QString::fromUtf8("短链指向其他地址，未复制");
    case core::ClipboardPlacing::clipboard_changed:
      return QString::fromUtf8("剪贴板已变，短链未复制");
    case core::ClipboardPlacing::quitting:
      return QString::fromUtf8("程序已退出，短链未复制");
    case core::ClipboardPlacing::place:
    case core::ClipboardPlacing::nothing_made:
      break;
  }
  return not_shortened();
}

// A text's short links, which only the history keeps now.
QString links_kept(const OutsideTextOutcome& outcome) {
  QString body = QString::fromUtf8("%1 个链接已缩短，见历史记录").arg(outcome.made);
  // With 12 links the first 10 are listed and a line of dots follows; with exactly 10 there are no
  // dots.
  for (const QString& link : outcome.links.mid(0, listed_links)) body += "\n" + link;
  if (outcome.links.size() > listed_links) body += QString::fromUtf8("\n……");
  return body;
}

}  // namespace

bool marked_secret(const QMimeData& content) {
  // An absent format yields empty data, which counts as unmarked; trimming lets a mark with a
  // trailing newline still match.
  return content.data(QStringLiteral("x-kde-passwordManagerHint")).trimmed() == "secret";
}

QString refusal_words(core::ClipboardRefusal refusal) {
  switch (refusal) {
    case core::ClipboardRefusal::secret:
      return QString::fromUtf8("剪贴板的内容由密码管理器标为机密，未读取，也未发送");
    case core::ClipboardRefusal::empty:
      return QString::fromUtf8("剪贴板中没有文字，未发送请求");
    case core::ClipboardRefusal::too_long:
      return QString::fromUtf8("剪贴板中的文字太长，未发送请求");
    case core::ClipboardRefusal::no_link:
    case core::ClipboardRefusal::none:
      break;
  }
  return QString::fromUtf8("剪贴板中没有 http 或 https 网址，未发送请求");
}

ClipboardShortening::ClipboardShortening(OutsideShortening& shortening, QObject* parent)
    : QObject(parent), shortening_(&shortening) {}

Admission ClipboardShortening::run(Done done) {
  const core::ClipboardContent read = read_clipboard();
  const core::ClipboardDecision decision = core::decide_clipboard(read.text, read.marked_secret);
  if (decision.plan == core::ClipboardPlan::refuse || !shortening_) {
    tell(not_shortened(), refusal_words(decision.refusal), done, false);
    // Reported as taken although nothing was sent: the notification has already told the user, so
    // a bus caller gets no error on top of it.
    return Admission::taken;
  }
  // Both branches pass on the reading made above, so the outcome is later compared with what the
  // clipboard held when the request began.
  const Admission admission = decision.plan == core::ClipboardPlan::shorten_address
                                  ? shorten_address(read, decision.address, done)
                                  : shorten_links(read, decision.links, done);
  if (admission != Admission::taken) tell(not_shortened(), admission_words(admission), done, false);
  return admission;
}

Admission ClipboardShortening::shorten_address(const core::ClipboardContent& read, const std::string& address,
                                               const Done& done) {
  // The callback keeps copies of the reading and of done, as it can run after this method has
  // returned. It holds the shortening through a QPointer, which turns null if that object is
  // destroyed first.
  return shortening_->shorten(
      QString::fromStdString(address), QString(),
      [read, done, shortening = shortening_](const OutsideOutcome& outcome) {
        if (outcome.link.isEmpty()) return tell(not_shortened(), outcome.error, done, false);
        const QString body =
            outcome.check_words.isEmpty() ? outcome.link : outcome.link + "\n" + outcome.check_words;
        // As copy_on_success does: a link that leads elsewhere never replaces what was copied.
        const bool elsewhere = outcome.verdict == QLatin1String("leads_elsewhere");
        // A link that leads elsewhere counts as 0 made with the flag set, any other link as 1
        // made. The clipboard is read afresh here, since something else may have been copied while
        // the request was open.
        const core::ClipboardPlacing placing = core::place_on_clipboard(
            {elsewhere ? 0u : 1u, elsewhere, shortening && shortening->closing()}, read, read_clipboard());
        if (placing != core::ClipboardPlacing::place) return tell(not_placed(placing), body, done, false);
        QGuiApplication::clipboard()->setText(outcome.link, QClipboard::Clipboard);
        tell(QString::fromUtf8("已复制短链"), body, done, true);
      });
}

Admission ClipboardShortening::shorten_links(const core::ClipboardContent& read, std::size_t links,
                                             const Done& done) {
  // A text with more links than one batch allows is refused whole, before any request, and the
  // notification gives both numbers.
  if (!core::batch_size_refusal(links).empty()) {
    tell(not_shortened(),
         QString::fromUtf8("剪贴板中有 %1 个链接，一次最多 %2 个，未发送请求")
             .arg(links)
             .arg(core::most_batch_addresses),
         done, false);
    return Admission::taken;
  }
  return shortening_->shorten_links_in(
      QString::fromStdString(read.text),
      [read, done, shortening = shortening_](const OutsideTextOutcome& outcome) {
        if (!outcome.error.isEmpty()) return tell(not_shortened(), outcome.error, done, false);
        // With 3 made and 2 failed the body gives both counts, adds that the failed links stay as
        // they were, and quotes just the first failure's reason.
        QString body =
            QString::fromUtf8("替换了 %1 个链接，%2 个未能缩短").arg(outcome.made).arg(outcome.failed);
        if (outcome.failed > 0) body += QString::fromUtf8("（原样保留）\n") + outcome.first_failure;
        const core::ClipboardPlacing placing = core::place_on_clipboard(
            {outcome.made, false, shortening && shortening->closing()}, read, read_clipboard());
        // Nothing made: the clipboard keeps what was copied, untouched.
        if (placing == core::ClipboardPlacing::nothing_made) return tell(not_shortened(), body, done, false);
        // The replaced text is not written in this case, so the notification lists the short links
        // in place of the counts.
        if (placing != core::ClipboardPlacing::place)
          return tell(not_placed(placing), links_kept(outcome), done, false);
        QGuiApplication::clipboard()->setText(outcome.text, QClipboard::Clipboard);
        tell(QString::fromUtf8("已复制替换链接后的文字"), body, done, true);
      });
}

}  // namespace quorvel::app
