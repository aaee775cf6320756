/*
 * Turns a generation into three texts: a placeholder, a rich-text tooltip and a short mark. One
 * chain of checks runs from the reasons that kept a request from being sent, through a failed
 * request and a broken-off body, to the status code and finally the reply's content; the first
 * that fits decides all three texts. The order matters, since later checks rely on the earlier
 * ones having passed. Names, messages and reply excerpts are escaped on their way into the
 * tooltip, while placeholder and mark stay plain.
 */
#include "app/generation_note.h"

#include <QStringList>

#include "app/qt_text.h"
#include "app/transfer_cause_text.h"
#include "text/code_page.h"

namespace quorvel::app {
namespace {

// Replies seldom hold line breaks; a tooltip wider than the screen helps nobody.
constexpr int excerpt_line_length = 80;

bool status_is_success(int status_code) { return status_code >= 200 && status_code <= 299; }

// A cut of the reply as tooltip lines: control characters blanked, markup escaped.
QString reply_excerpt(std::string_view reply) {
  if (reply.empty()) return QString::fromUtf8("（回复是空的）");
  QString text = to_qstring(reply);
  // Measured before the cut so that the last line can tell it: a reply of 1000 characters shows
  // 400 in five lines of 80, then the total of 1000.
  const qsizetype whole = text.size();
  text.truncate(reply_excerpt_length);
  for (QChar& c : text)
    if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
  // Cut into lines first and escaped after, or a cut could split the entity written for an
  // ampersand in two.
  QStringList lines;
  for (qsizetype at = 0; at < text.size(); at += excerpt_line_length)
    lines << text.mid(at, excerpt_line_length).toHtmlEscaped();
  if (whole > text.size()) lines << QString::fromUtf8("……（共 %1 个字符）").arg(whole);
  return QStringLiteral("<tt>%1</tt>").arg(lines.join(QStringLiteral("<br>")));
}

// Rich text, so that markup in a service's name or reply shows as it stands.
QString tooltip(const QStringList& plain_lines, const QString& reply_lines = {}) {
  QStringList escaped;
  for (const QString& line : plain_lines) escaped << line.toHtmlEscaped();
  // The reply's lines come in already escaped and with their own markup, so they are added as they
  // are; escaping them again would show the markup as text.
  if (!reply_lines.isEmpty()) escaped << reply_lines;
  return QStringLiteral("<qt>%1</qt>").arg(escaped.join(QStringLiteral("<br>")));
}

// 1234 ms reads as 1.23. Both values go into one arg() call, so a %2 inside a service's name is
// left as it stands.
QString timing(const QString& service, std::chrono::milliseconds took) {
  const QString seconds = QString::number(static_cast<double>(took.count()) / 1000.0, 'f', 2);
  return QString::fromUtf8("%1 · 用时 %2 秒")
      .arg(service.isEmpty() ? QString::fromUtf8("短链服务") : service, seconds);
}

// A view need not end in a zero byte, so its length is passed along.
QString key_name(std::string_view key) {
  return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// A cause without words gives no line at all, so callers can append the result unchecked.
QStringList cause_lines(http::TransferCause cause) {
  const QString words = transfer_cause_text(cause);
  if (words.isEmpty()) return {};
  return {QString::fromUtf8("原因：%1").arg(words)};
}

QString received_bytes(const http::IncompleteBody& incomplete) {
  if (incomplete.announced)
    return QString::fromUtf8("只收到 %1 字节，回复声明的长度是 %2 字节")
        .arg(incomplete.received)
        .arg(*incomplete.announced);
  return QString::fromUtf8("只收到 %1 字节，回复没有声明长度").arg(incomplete.received);
}

GenerationNote failed_request(const core::Generation& generation, const QString& took_line) {
  const QString message = to_qstring(generation.message);
  QStringList lines = QStringList{QString::fromUtf8("请求失败：%1").arg(message)}
                      << cause_lines(generation.cause);
  // The target may be UTF-8 or GBK bytes, so it is converted before it is shown.
  if (!generation.refused_redirect.empty())
    lines << QString::fromUtf8("重定向的目标：%1")
                 .arg(QString::fromStdString(text::utf8_or_gbk_to_utf8(generation.refused_redirect).str()));
  lines << took_line;
  return {message, tooltip(lines), QString::number(generation.failure_code)};
}

// The box keeps the part that came, so the carriers say that it is only a part.
GenerationNote broken_off_reply(const core::Generation& generation, const QString& took_line) {
  const QString headline = QString::fromUtf8("回复不完整");
  const QStringList lines = QStringList{headline, received_bytes(*generation.incomplete_body)}
                            << cause_lines(generation.cause) << took_line
                            << QString::fromUtf8("收到的部分：");
  // The mark has room for three characters, as 无短链 and 空回复.
  return {headline, tooltip(lines, reply_excerpt(generation.reply)), QString::fromUtf8("不完整")};
}

// Empty for `none`, which describe_generation() rules out before it calls.
QString address_refusal_words(const core::Generation& generation) {
  switch (generation.address_refusal) {
    case core::AddressRefusal::too_long:
      return QString::fromUtf8("地址超过 %1 字节").arg(core::longest_long_address);
    case core::AddressRefusal::holds_zero_byte:
      return QString::fromUtf8("地址中有空字符（NUL）");
    case core::AddressRefusal::not_utf8:
      return QString::fromUtf8("地址不是有效的 UTF-8");
    case core::AddressRefusal::characters_lost:
      return QString::fromUtf8("地址中有 %1 个字符无法用 GBK 表示，而接口未声明 UTF-8")
          .arg(generation.lost_characters);
    case core::AddressRefusal::not_web_address:
      return QString::fromUtf8("不是 http 或 https 网址");
    case core::AddressRefusal::none:
      break;
  }
  return {};
}

}  // namespace

GenerationNote describe_generation(const core::Generation& generation, const QString& service,
                                   std::chrono::milliseconds took) {
  const QString message = to_qstring(generation.message);
  const QString took_line = timing(service, took);
  if (generation.address_refusal != core::AddressRefusal::none) {
    const QString headline = QString::fromUtf8("%1，未发送请求").arg(address_refusal_words(generation));
    return {headline, tooltip({headline}), QString::fromUtf8("未发送")};
  }
  if (!generation.key_failure.empty()) {
    const QString headline = QString::fromUtf8("取不到服务的密钥，未发送请求");
    return {headline, tooltip({headline, QString::fromStdString(generation.key_failure)}),
            QString::fromUtf8("无密钥")};
  }
  if (generation.name_refusal != core::NameRefusal::none) {
    const QString headline = generation.name_refusal == core::NameRefusal::not_offered
                                 ? QString::fromUtf8("所选服务不支持自定义短链，未发送请求")
                                 : QString::fromUtf8("短链名称须为 1 到 64 个字母、数字、_ 或 -，未发送请求");
    return {headline, tooltip({headline}), QString::fromUtf8("未发送")};
  }
  // The other reasons for not sending have to be ruled out above, because `sent` alone says only
  // that no request went out.
  if (!generation.sent) {
    const QString headline = QString::fromUtf8("所选接口的请求方式既不是 GET 也不是 POST，未发送请求");
    return {headline, tooltip({headline}), QString::fromUtf8("未发送")};
  }
  if (generation.failure_code != 0) return failed_request(generation, took_line);
  // Tested before the status and the content, so that a partial reply is not judged as if it were
  // whole.
  if (generation.incomplete_body) return broken_off_reply(generation, took_line);

  const QString reply_line = QString::fromUtf8("服务的回复：");
  // A status of 0 passes on to the content checks. With 404 the mark reads 404 and an excerpt of
  // the reply goes into the tooltip.
  if (generation.status_code != 0 && !status_is_success(generation.status_code)) {
    const QString headline = QString::fromUtf8("服务返回 %1").arg(message);
    return {headline, tooltip({headline, took_line, reply_line}, reply_excerpt(generation.reply)),
            QString::number(generation.status_code)};
  }
  // A reply key alone is no failure; it counts here only when there is nothing to show for it.
  if (!generation.reply_key.empty() && generation.shown.empty()) {
    const QString headline = QString::fromUtf8("回复中没有短链");
    const QString detail =
        QString::fromUtf8("回复里有“%1”，但顶层没有这个成员的文字").arg(key_name(generation.reply_key));
    return {headline, tooltip({headline, detail, took_line, reply_line}, reply_excerpt(generation.reply)),
            QString::fromUtf8("无短链")};
  }
  if (!generation.service_refusal.empty()) {
    const QString headline = QString::fromUtf8("服务拒绝：%1").arg(to_qstring(generation.service_refusal));
    return {headline, tooltip({headline, took_line, reply_line}, reply_excerpt(generation.reply)),
            QString::fromUtf8("拒绝")};
  }
  if (generation.answered_no_web_address()) {
    const QString headline = QString::fromUtf8("服务的回复不是网址");
    return {headline, tooltip({headline, took_line, reply_line}, reply_excerpt(generation.reply)),
            QString::fromUtf8("非网址")};
  }
  // There is no reply to excerpt, so the tooltip ends with the timing.
  if (generation.reply.empty()) {
    const QString headline = QString::fromUtf8("服务的回复是空的");
    return {headline, tooltip({headline, took_line}), QString::fromUtf8("空回复")};
  }
  // An empty placeholder and mark mean that no check above applied; callers that still need a
  // reason supply their own words.
  return {QString(), tooltip({took_line}), QString()};
}

}  // namespace quorvel::app
