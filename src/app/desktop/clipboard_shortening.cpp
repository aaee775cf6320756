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

void tell(const QString& summary, const QString& body, const ClipboardShortening::Done& done, bool placed) {
  const QDBusPendingCall told = notify_desktop(summary, body);
  if (done) done(placed, told);
}

}  // namespace

bool marked_secret(const QMimeData& content) {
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

void ClipboardShortening::run(Done done) {
  const QMimeData* content = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  const bool secret = content && marked_secret(*content);
  const QString text = content && !secret ? content->text() : QString();
  const core::ClipboardDecision decision = core::decide_clipboard(text.toStdString(), secret);
  if (!shortening_) return tell(not_shortened(), refusal_words(decision.refusal), done, false);
  if (decision.plan == core::ClipboardPlan::shorten_address) return shorten_address(decision.address, done);
  if (decision.plan == core::ClipboardPlan::replace_links) return shorten_links(text, decision.links, done);
  tell(not_shortened(), refusal_words(decision.refusal), done, false);
}

void ClipboardShortening::shorten_address(const std::string& address, const Done& done) {
  shortening_->shorten(QString::fromStdString(address), QString(), [done](const OutsideOutcome& outcome) {
    if (outcome.link.isEmpty()) return tell(not_shortened(), outcome.error, done, false);
    const QString body =
        outcome.check_words.isEmpty() ? outcome.link : outcome.link + "\n" + outcome.check_words;
    // As copy_on_success does: a link that leads elsewhere never replaces what was copied.
    if (outcome.verdict == QLatin1String("leads_elsewhere"))
      return tell(QString::fromUtf8("短链指向其他地址，未复制"), body, done, false);
    QGuiApplication::clipboard()->setText(outcome.link, QClipboard::Clipboard);
    tell(QString::fromUtf8("已复制短链"), body, done, true);
  });
}

void ClipboardShortening::shorten_links(const QString& text, std::size_t links, const Done& done) {
  if (!core::batch_size_refusal(links).empty())
    return tell(not_shortened(),
                QString::fromUtf8("剪贴板中有 %1 个链接，一次最多 %2 个，未发送请求")
                    .arg(links)
                    .arg(core::most_batch_addresses),
                done, false);
  shortening_->shorten_links_in(text, [done](const OutsideTextOutcome& outcome) {
    if (!outcome.error.isEmpty()) return tell(not_shortened(), outcome.error, done, false);
    QString body = QString::fromUtf8("替换了 %1 个链接，%2 个未能缩短").arg(outcome.made).arg(outcome.failed);
    if (outcome.failed > 0) body += QString::fromUtf8("（原样保留）\n") + outcome.first_failure;
    // Nothing made: the clipboard keeps what was copied, untouched.
    if (outcome.made == 0) return tell(not_shortened(), body, done, false);
    QGuiApplication::clipboard()->setText(outcome.text, QClipboard::Clipboard);
    tell(QString::fromUtf8("已复制替换链接后的文字"), body, done, true);
  });
}

}  // namespace quorvel::app
