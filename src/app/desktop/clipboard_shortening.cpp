#include "app/desktop/clipboard_shortening.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "app/desktop/outside_shortening.h"
#include "app/notifications/desktop_notification.h"

namespace quorvel::app {
namespace {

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
  const QString failed = QString::fromUtf8("未能缩短链接");
  const QMimeData* content = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  const bool secret = content && marked_secret(*content);
  const QString text = content && !secret ? content->text() : QString();
  const core::ClipboardDecision decision = core::decide_clipboard(text.toStdString(), secret);
  if (decision.plan == core::ClipboardPlan::refuse || !shortening_)
    return tell(failed, refusal_words(decision.refusal), done, false);

  shortening_->shorten(
      QString::fromStdString(decision.address), QString(), [failed, done](const OutsideOutcome& outcome) {
        if (outcome.link.isEmpty()) return tell(failed, outcome.error, done, false);
        const QString body =
            outcome.check_words.isEmpty() ? outcome.link : outcome.link + "\n" + outcome.check_words;
        // As copy_on_success does: a link that leads elsewhere never replaces what was copied.
        if (outcome.verdict == QLatin1String("leads_elsewhere"))
          return tell(QString::fromUtf8("短链指向其他地址，未复制"), body, done, false);
        QGuiApplication::clipboard()->setText(outcome.link, QClipboard::Clipboard);
        tell(QString::fromUtf8("已复制短链"), body, done, true);
      });
}

}  // namespace quorvel::app
