#include "http/http_messages.h"

#include <map>
#include <string_view>

#include "text/code_page.h"

namespace quorvel::http {

namespace {

// Written in UTF-8 here, handed out in GBK. There is no 706: refused server
// credentials and refused proxy credentials are one failure, 707, and the
// numbers after it keep the values users already know.
constexpr std::pair<HttpFailure, std::string_view> utf8_messages[] = {
    {HttpFailure::platform_unusable, "700 当前系统不支持WinHttp服务!"},
    {HttpFailure::url_unsplittable, "701 解析URL地址失败!"},
    {HttpFailure::session, "702 创建WinHttp会话失败!"},
    {HttpFailure::connection, "703 创建WinHttp连接失败!"},
    {HttpFailure::request, "704 创建WinHttp请求失败!"},
    {HttpFailure::timeouts, "705 设置超时时间失败!"},
    {HttpFailure::credentials, "707 设置代理凭证失败!"},
    {HttpFailure::cookie_option, "708 禁止自动设置Cookies失败!"},
    {HttpFailure::redirect_option, "709 重定向设置失败!"},
    {HttpFailure::headers, "710 设置协议头失败!"},
    {HttpFailure::send, "711 发送请求失败!"},
    {HttpFailure::no_response, "712 服务器未响应!"},
    {HttpFailure::read, "713 读取数据失败!"},
    {HttpFailure::body_too_large, "714 返回数据超出大小限制!"},
    {HttpFailure::deadline_passed, "715 请求超出总时限!"},
};

}  // namespace

const text::Text& http_failure_message(HttpFailure failure) {
  static const std::map<HttpFailure, text::Text> messages = [] {
    std::map<HttpFailure, text::Text> gbk;
    for (const auto& [code, utf8] : utf8_messages) gbk.emplace(code, text::utf8_to_gbk(utf8));
    return gbk;
  }();
  return messages.at(failure);
}

}  // namespace quorvel::http
