// What http_request puts on the wire: request line, header block, body.
#include <gtest/gtest.h>

#include "http/http_request.h"
#include "http_test_helpers.h"
#include "support/loopback_server.h"

namespace quorvel::http {
namespace {

constexpr std::string_view user_agent =
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n";
constexpr std::string_view accept = "Accept: text/html, application/xhtml+xml, */*\r\n";
constexpr std::string_view accept_encoding = "Accept-Encoding: gbk, GB2312\r\n";
constexpr std::string_view accept_language = "Accept-Language: zh-cn\r\n";
constexpr std::string_view form_type = "Content-Type: application/x-www-form-urlencoded\r\n";
constexpr std::string_view no_cache = "Cache-Control: no-cache\r\n";

std::string concat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto part : parts) out += part;
  return out;
}

const std::string defaults = concat({user_agent, accept, accept_encoding, accept_language, no_cache});
const std::string post_defaults =
    concat({user_agent, accept, accept_encoding, accept_language, form_type, no_cache});

struct WireCase {
  const char* name;
  HttpMethod method;
  const char* headers;
  const char* cookies;
  text::Bytes body_bytes;
  const char* body_text;
  bool add_default_headers;
  bool normalize_header_names;
  std::string expected;  // "{host}" stands for 127.0.0.1:PORT
};

class WireFormat : public ::testing::TestWithParam<WireCase> {};

TEST_P(WireFormat, SendsExactlyTheAssembledRequest) {
  const WireCase& c = GetParam();
  LoopbackServer server(reply_with("done"));
  HttpRequestOptions options = get(server.base_url() + "/p", 2);
  options.method = c.method;
  options.headers = c.headers;
  options.cookies = c.cookies;
  options.body_bytes = c.body_bytes;
  options.body_text = c.body_text;
  options.add_default_headers = c.add_default_headers;
  options.normalize_header_names = c.normalize_header_names;
  const Exchange e = exchange(options);
  ASSERT_EQ(e.result, "done") << readable(e.response.message);

  std::string expected = c.expected;
  expected.replace(expected.find("{host}"), 6, "127.0.0.1:" + std::to_string(server.port()));
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].raw, expected);
}

const std::string host = "Host: {host}\r\n";

// The header block's own rules (defaults, names, keep-alive, cookies) are in
// request_headers_test; these are what the transfer adds, drops or keeps.
INSTANTIATE_TEST_SUITE_P(
    Requests, WireFormat,
    ::testing::Values(
        WireCase{"get_with_defaults", HttpMethod::get, "", "", "", "", true, true,
                 "GET /p HTTP/1.1\r\n" + host + defaults + "\r\n"},
        WireCase{"post_form", HttpMethod::post, "", "", "", "a=1&b=2", true, true,
                 "POST /p HTTP/1.1\r\n" + host + post_defaults + "Content-Length: 7\r\n\r\na=1&b=2"},
        WireCase{"post_without_body_announces_zero", HttpMethod::post, "", "", "", "", true, true,
                 "POST /p HTTP/1.1\r\n" + host + post_defaults + "Content-Length: 0\r\n\r\n"},
        WireCase{
            "put_prefers_body_bytes_and_keeps_zero_bytes", HttpMethod::put, "", "", std::string("x\0y", 3),
            "ignored", true, true,
            "PUT /p HTTP/1.1\r\n" + host + defaults + "Content-Length: 3\r\n\r\n" + std::string("x\0y", 3)},
        WireCase{"unknown_method_8_is_get", static_cast<HttpMethod>(8), "", "", "", "", true, true,
                 "GET /p HTTP/1.1\r\n" + host + defaults + "\r\n"},
        WireCase{"negative_method_is_get", static_cast<HttpMethod>(-1), "", "", "", "", true, true,
                 "GET /p HTTP/1.1\r\n" + host + defaults + "\r\n"},
        WireCase{"uncapitalised_block_keeps_lines_and_drops_blank_line", HttpMethod::get, "X: 1", "a=1", "",
                 "", true, false,
                 "GET /p HTTP/1.1\r\n" + host + "X: 1\r\n" + defaults + "Cookie: a=1\r\n\r\n"},
        WireCase{"no_defaults_no_library_headers", HttpMethod::get, "", "", "", "", false, true,
                 "GET /p HTTP/1.1\r\n" + host + "\r\n"},
        WireCase{"no_defaults_post_has_no_content_type", HttpMethod::post, "", "", "", "z", false, true,
                 "POST /p HTTP/1.1\r\n" + host + "Content-Length: 1\r\n\r\nz"},
        WireCase{
            "empty_value_sent_empty", HttpMethod::get, "x-empty:", "", "", "", false, true,
            // WinHTTP writes every line as "Name: value".
            "GET /p HTTP/1.1\r\n" + host + (windows_services ? "X-Empty: \r\n\r\n" : "X-Empty:\r\n\r\n")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WireFormat, EachVerbIsSentByName) {
  const std::pair<HttpMethod, std::string_view> verbs[] = {{HttpMethod::head, "HEAD"},
                                                           {HttpMethod::options, "OPTIONS"},
                                                           {HttpMethod::delete_, "DELETE"},
                                                           {HttpMethod::trace, "TRACE"},
                                                           {HttpMethod::connect, "CONNECT"}};
  for (const auto& [method, verb] : verbs) {
    LoopbackServer server(reply_with("done"));
    HttpRequestOptions options = get(server.base_url() + "/v", 2);
    options.method = method;
    const Exchange e = exchange(options);
    EXPECT_EQ(e.response.message, "200 OK") << verb;
    ASSERT_EQ(server.requests().size(), 1u) << verb;
    EXPECT_TRUE(server.requests()[0].raw.starts_with(std::string(verb) + " /v HTTP/1.1\r\nHost: ")) << verb;
  }
}

TEST(WireFormat, HeaderLinesThatCannotBeSentFailWith710AndSendNothing) {
  LoopbackServer server(reply_with("done"));
  const char* blocks[] = {"no colon here", ": no name", "X-A: 1\nX-Injected: 1", "X-A: 1\rX-B: 2"};
  for (const char* headers : blocks) {
    HttpRequestOptions options = get(server.base_url() + "/", 2);
    options.headers = headers;
    options.normalize_header_names = false;
    const Exchange e = exchange(options);
    EXPECT_EQ(readable(e.response.message), "710 设置协议头失败!") << headers;
    EXPECT_EQ(e.result, "") << headers;
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST(WireFormat, LargeBodyGoesWithoutExpectContinue) {
  LoopbackServer server(reply_with("done"));
  HttpRequestOptions options = get(server.base_url() + "/big", 2);
  options.method = HttpMethod::post;
  options.body_bytes = std::string(2 << 20, 'b');
  const Exchange e = exchange(options);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].body, options.body_bytes);
  EXPECT_EQ(server.requests()[0].headers.find("Expect"), std::string::npos);
}

}  // namespace
}  // namespace quorvel::http
