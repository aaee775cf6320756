/*
 * Picks a fixed Chinese phrase for the cause of a failed request and decodes it from UTF-8 into
 * the QString that the window can show.
 */
#include "app/transfer_cause_text.h"

namespace quorvel::app {
namespace {

// The window's Chinese; quorvel-cli words the same causes in English (front/cause_text.cpp).
const char* utf8_words(http::TransferCause cause) {
  using http::TransferCause;
  // There is no default label, so a compiler that checks switches over enumerations can point out
  // a cause added later without its own phrase.
  switch (cause) {
    case TransferCause::none:
      return "";
    case TransferCause::host_not_resolved:
      return "无法解析主机名";
    case TransferCause::proxy_not_resolved:
      return "无法解析代理服务器的主机名";
    case TransferCause::connection_refused:
      return "连接被拒绝";
    case TransferCause::connect_failed:
      return "无法连接到服务器";
    case TransferCause::proxy_refused:
      return "代理服务器拒绝了连接";
    case TransferCause::timed_out:
      return "连接超时";
    case TransferCause::certificate_expired:
      return "服务器证书不可信：证书已过期";
    case TransferCause::certificate_not_yet_valid:
      return "服务器证书不可信：证书尚未生效";
    case TransferCause::certificate_wrong_host:
      return "服务器证书不可信：证书不是签发给这个主机名的";
    case TransferCause::certificate_unknown_issuer:
      return "服务器证书不可信：签发者未知";
    case TransferCause::certificate_revoked:
      return "服务器证书不可信：证书已被吊销";
    // The general certificate phrase is the common opening of the five above, without a reason
    // after the colon.
    case TransferCause::certificate_untrusted:
      return "服务器证书不可信";
    case TransferCause::tls_handshake_failed:
      return "TLS 握手失败";
    case TransferCause::send_failed:
      return "发送时连接中断";
    case TransferCause::connection_reset:
      return "连接被重置";
    case TransferCause::connection_closed:
      return "服务器提前关闭了连接";
    case TransferCause::nothing_received:
      return "服务器没有回复就关闭了连接";
    case TransferCause::not_http:
      return "服务器的回复不是有效的 HTTP";
    case TransferCause::zero_byte_in_header:
      return "服务器回复的头部含有零字节（NUL）";
    case TransferCause::too_many_redirects:
      return "重定向次数过多";
    case TransferCause::redirect_scheme:
      return "重定向到了既非 http 也非 https 的地址";
    case TransferCause::redirect_elsewhere:
      return "请求带有接口的密钥，不跟随去往其他网站的重定向";
    // Leaves the switch for the general "transfer failed" phrase below it. A value that matches no
    // label ends there too, so the function returns a valid string in every case.
    case TransferCause::other:
      break;
  }
  return "传输失败";
}

}  // namespace

QString transfer_cause_text(http::TransferCause cause) { return QString::fromUtf8(utf8_words(cause)); }

}  // namespace quorvel::app
