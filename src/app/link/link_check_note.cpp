/*
 * Puts the outcome of a link check into words for the user. describe_check picks mark, colour and
 * tooltip by the verdict; only an unclear verdict goes on to unclear_reason, and only a link
 * leading elsewhere has its target spelled out by readable_address.
 */
#include "app/link/link_check_note.h"

#include "app/qt_text.h"
#include "core/web_address.h"

namespace quorvel::app {
namespace {

QString with_status(const char* words, int status_code) {
  QString text = QString::fromUtf8(words);
  // A status of 0 stands for none and adds nothing; 200 adds "（200）" after the words.
  if (status_code != 0) text += QString::fromUtf8("（%1）").arg(status_code);
  return text;
}

// The window's Chinese; quorvel-cli words the same causes in English (front/check_outcome.cpp).
QString unclear_reason(const core::LinkCheck& check) {
  using core::UnclearCause;
  switch (check.cause) {
    case UnclearCause::not_a_web_link:
      return QString::fromUtf8("短链不是 http 或 https 地址，未发出核对请求");
    case UnclearCause::long_address_unread:
      return QString::fromUtf8("原地址不是完整的 http 或 https 地址，未发出核对请求");
    case UnclearCause::own_site:
      return QString::fromUtf8("短链位于原地址的网站上，未发出核对请求");
    case UnclearCause::own_site_address:
      return QString::fromUtf8("短链的主机解析到原地址主机的地址，未发出核对请求");
    case UnclearCause::request_failed:
      return QString::fromUtf8("核对请求失败：") + to_qstring(check.message.view());
    case UnclearCause::no_redirect:
      return with_status("服务返回页面而非跳转", check.status_code);
    case UnclearCause::no_target:
      return with_status("服务的跳转没有目标地址", check.status_code);
    case UnclearCause::unreadable_target:
      return with_status("服务的跳转目标无法读取", check.status_code);
    // No cause gives no text.
    case UnclearCause::none:
      break;
  }
  return {};
}

}  // namespace

QString readable_address(const std::string& address) {
  QString text = QString::fromStdString(address);
  // The host goes on a line of its own and the address above it stays unchanged. For a host
  // bücher.example the line reads "主机：bücher.example（xn--bcher-kva.example）".
  if (const auto host = core::international_host(address))
    text += QString::fromUtf8("\n主机：%1（%2）")
                .arg(QString::fromStdString(host->unicode), QString::fromStdString(host->ascii));
  return text;
}

LinkCheckNote describe_check(const core::LinkCheck& check) {
  switch (check.verdict) {
    case core::LinkVerdict::matches:
      return {QString::fromUtf8("✓"), QStringLiteral("#1a7f37"), QString::fromUtf8("已核对：短链指向原地址")};
    case core::LinkVerdict::leads_elsewhere:
      return {QStringLiteral("!"), QStringLiteral("#c00000"),
              QString::fromUtf8("短链指向其他地址：") + readable_address(check.target)};
    case core::LinkVerdict::cannot_tell:
      // An unclear verdict, or a value outside the enum, gets the grey mark below.
      break;
  }
  return {QStringLiteral("?"), QStringLiteral("#808080"),
          QString::fromUtf8("未能核对：") + unclear_reason(check)};
}

}  // namespace quorvel::app
