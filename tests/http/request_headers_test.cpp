/*
 * Checks, byte for byte, the header block that assemble_request_headers builds from the caller's
 * lines, cookies, method and two switches. A table of cases runs through one parameterised test,
 * and plain tests cover capitalize_header_names by itself and the removal of the keep-alive line.
 * Expected blocks are joined from the shared constants, which end without a line break, so the
 * cases spell out the "\r\n" at the joins. Those breaks are part of the result: where they fall
 * depends on the switches and on whether a cookie line follows.
 */
#include "http/request_headers.h"

#include <gtest/gtest.h>

namespace quorvel::http {
namespace {

const std::string user_agent =
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)";
const std::string rest =
    "Accept: text/html, application/xhtml+xml, */*\r\nAccept-Encoding: gbk, GB2312\r\n"
    "Accept-Language: zh-cn";
// Expected only for a POST whose caller gave no Content-Type, and then between the Accept lines
// and Cache-Control.
const std::string form_type = "Content-Type: application/x-www-form-urlencoded";
const std::string no_cache = "Cache-Control: no-cache";
// Strings in one source file are initialised from top to bottom, so this must stay below the parts
// it joins.
const std::string defaults = user_agent + "\r\n" + rest + "\r\n" + no_cache;

// The name becomes part of the GoogleTest name, so it must be unique and hold only letters, digits
// and underscores.
struct AssemblyCase {
  const char* name;
  std::string headers;
  // Either bare pairs, which get "Cookie: " put before them, or a whole "Cookie: " line, which is
  // used as it is.
  std::string cookies;
  HttpMethod method;
  bool add_defaults;
  // When true, names are capitalised, lines without a colon go and the block ends without a line
  // break; when false, the lines stay as given and the block ends with "\r\n".
  bool normalize;
  std::string expected;
};

// The table runs as suite Cases/Assembly, apart from the plain Assembly tests further down, which
// don't use this fixture.
class Assembly : public ::testing::TestWithParam<AssemblyCase> {};

TEST_P(Assembly, BuildsTheBlock) {
  const auto& c = GetParam();
  EXPECT_EQ(assemble_request_headers(c.headers, c.cookies, c.method, c.add_defaults, c.normalize),
            c.expected);
}

// The caller's lines come first, then the defaults, then the cookie line with a "\r\n" on both
// sides. With normalize off the block already ends in "\r\n", so "X: 1" plus cookies gives an
// empty line before "Cookie: a=1". The probes differ: "User-Agent:X" without a space doesn't hold
// back the default agent, while "content-type:text/plain" does hold back the form type.
INSTANTIATE_TEST_SUITE_P(
    Cases, Assembly,
    ::testing::Values(AssemblyCase{"defaults_only", "", "", HttpMethod::get, true, true, defaults},
                      AssemblyCase{"post_adds_form_type_before_cache_control", "", "", HttpMethod::post, true,
                                   true, user_agent + "\r\n" + rest + "\r\n" + form_type + "\r\n" + no_cache},
                      AssemblyCase{"put_has_no_form_type", "", "", HttpMethod::put, true, true, defaults},
                      AssemblyCase{"lower_case_user_agent_counts", "user-agent: X", "", HttpMethod::get, true,
                                   true, "User-Agent: X\r\n" + rest + "\r\n" + no_cache},
                      AssemblyCase{"user_agent_without_space_does_not_count", "User-Agent:X", "",
                                   HttpMethod::get, true, true, "User-Agent:X\r\n" + defaults},
                      AssemblyCase{"content_type_probe_needs_no_space", "content-type:text/plain", "",
                                   HttpMethod::post, true, true, "Content-Type:text/plain\r\n" + defaults},
                      AssemblyCase{"names_capitalised_part_by_part", "x-requested-with: a\r\nUSER-AGENT: a",
                                   "", HttpMethod::get, false, true, "X-Requested-With: a\r\nUSER-AGENT: a"},
                      AssemblyCase{"lines_without_colon_dropped", "junk\r\n\r\nx: 1", "", HttpMethod::get,
                                   false, true, "X: 1"},
                      AssemblyCase{"lines_without_colon_kept_uncapitalised", "junk\r\n\r\nx: 1", "",
                                   HttpMethod::get, false, false, "junk\r\n\r\nx: 1\r\n"},
                      AssemblyCase{"keep_alive_removed_before_defaults", "Connection: keep-alive", "",
                                   HttpMethod::get, true, true, defaults},
                      AssemblyCase{"keep_alive_as_last_line_stays", "A: 1\r\nConnection: keep-alive", "",
                                   HttpMethod::get, false, true, "A: 1\r\nConnection: keep-alive"},
                      AssemblyCase{"other_connection_values_stay", "Connection: Keep-Alive", "",
                                   HttpMethod::get, true, true, "Connection: Keep-Alive\r\n" + defaults},
                      AssemblyCase{"cookie_pairs_get_a_cookie_line", "", "a=1; b=2", HttpMethod::get, false,
                                   true, "\r\nCookie: a=1; b=2\r\n"},
                      AssemblyCase{"cookie_line_added_unchanged", "", "Cookie: a=1", HttpMethod::get, true,
                                   true, defaults + "\r\nCookie: a=1\r\n"},
                      AssemblyCase{"caller_cookie_header_wins", "Cookie: z=9", "a=1", HttpMethod::get, false,
                                   true, "Cookie: z=9"},
                      AssemblyCase{"set_cookie_in_caller_headers_also_blocks", "X-Set-Cookie: z", "a=1",
                                   HttpMethod::get, false, true, "X-Set-Cookie: z"},
                      AssemblyCase{"uncapitalised_block_leaves_an_empty_line_before_the_cookie", "X: 1",
                                   "a=1", HttpMethod::get, true, false,
                                   "X: 1\r\n" + defaults + "\r\n\r\nCookie: a=1\r\n"},
                      AssemblyCase{"nothing_at_all", "", "", HttpMethod::get, false, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the text before the first colon changes, so "x: a:b" keeps its value, and the line "y" goes
// because it has no colon. The result has no line break at its end.
TEST(CapitalizeHeaderNames, KeepsTheRestOfEachLineAsItWas) {
  const std::pair<const char*, const char*> cases[] = {
      {"x-: 1", "X-: 1"},  // the dropped empty last part keeps its "-"
      {"a--b:c", "A--B:c"},      {"content-type:  text/x", "Content-Type:  text/x"},
      {"x: a:b\r\ny", "X: a:b"}, {"", ""},
  };
  for (const auto& [block, expected] : cases) EXPECT_EQ(capitalize_header_names(block), expected) << block;
}

// Later letters keep their case ("aBC" gives "ABC", not "Abc"), and a leading digit doesn't pass
// the capital on to the next letter. An empty name is allowed: ":x" has its colon and stays.
TEST(CapitalizeHeaderNames, ChangesOnlyTheFirstByteOfEachPart) {
  const std::pair<const char*, const char*> cases[] = {
      {"accept:", "Accept:"}, {"aBC:", "ABC:"}, {"1a:", "1a:"}, {":x", ":x"}};
  for (const auto& [block, expected] : cases) EXPECT_EQ(capitalize_header_names(block), expected) << block;
}

// Cutting the keep-alive text out of a value once joined "Cook" to the next
// line's "ie: ", forging a Cookie line that kept the caller's cookies back.
TEST(Assembly, KeepAliveInsideAValueLeavesTheCookiesAlone) {
  // The value here is "CookConnection: keep-alive", not exactly "keep-alive", so nothing is cut
  // and "a=1" still gets its own line.
  EXPECT_EQ(assemble_request_headers("Connection: CookConnection: keep-alive\r\nie: 1", "a=1",
                                     HttpMethod::get, false, false),
            "Connection: CookConnection: keep-alive\r\nie: 1\r\n\r\nCookie: a=1\r\n");
}

// Only the first line that starts with "Connection" (case matters) and has
// exactly "keep-alive" after ": " lets the keep-alive line go.
TEST(Assembly, KeepAliveGoesOnlyWhenTheFirstConnectionLineSaysSo) {
  // With both switches off, what remains of a block ends in "\r\n" even if the input didn't. A
  // removed line takes its break along, so a lone keep-alive line leaves "". Once the first
  // Connection line qualifies, a repeat of it goes too; after "Connection: close" the later one
  // stays.
  const std::pair<const char*, const char*> cases[] = {
      {"A: 1\r\nConnection: close\r\nConnection: keep-alive",
       "A: 1\r\nConnection: close\r\nConnection: keep-alive\r\n"},
      {"connection: keep-alive", "connection: keep-alive\r\n"},
      {"Connection:keep-alive", "Connection:keep-alive\r\n"},
      {"Connection: keep-alive", ""},
      {"A: 1\r\nConnection: keep-alive\r\nConnection: keep-alive\r\nB: 2", "A: 1\r\nB: 2\r\n"},
      // Inside another line the text is part of a value and stays.
      {"X-Connection: keep-alive\r\nConnection: keep-alive\r\nB: 2", "X-Connection: keep-alive\r\nB: 2\r\n"},
  };
  for (const auto& [headers, expected] : cases)
    EXPECT_EQ(assemble_request_headers(headers, "", HttpMethod::get, false, false), expected) << headers;
}

}  // namespace
}  // namespace quorvel::http
