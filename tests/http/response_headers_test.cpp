/*
 * Checks how cookies and the redirect target are taken from raw response headers, and how cookie
 * lists are tidied and merged. The collecting tests go through one helper that splits, collects
 * and tidies in that order. The tidying and merging tests call their functions directly on plain
 * strings.
 */
#include "http/response_headers.h"

#include <gtest/gtest.h>

#include "text/split.h"

namespace quorvel::http {
namespace {

// The earlier cookies must be in the field before collecting, which appends to it. Tidying comes
// last, as each cookie taken leaves a "; " behind it.
HttpResponse collected(std::string_view raw_headers, text::Text earlier_cookies = {}) {
  HttpResponse response;
  response.cookies = earlier_cookies;
  collect_response_headers(text::split_text(raw_headers, "\r\n"), response);
  response.cookies = tidy_cookie_list(response.cookies);
  return response;
}

// "Set-Cookie" is matched with its case, so "set-cookie: a=1" is left out, while "LOCATION"
// counts. The value keeps its trailing space.
TEST(CollectResponseHeaders, TakesCookiePairsAndTheLastLocation) {
  const HttpResponse r = collected(
      "HTTP/1.1 302 Found\r\nSet-Cookie: sid=abc; Path=/; HttpOnly\r\nSet-Cookie: lang=zh\r\n"
      "set-cookie: a=1\r\nlocation: /first\r\nLocation:/no-space\r\nLOCATION: /last \r\n\r\n");
  EXPECT_EQ(r.cookies, "sid=abc; lang=zh");
  EXPECT_EQ(r.location, "/last ");
}

TEST(CollectResponseHeaders, EdgeCasesOfCookieLines) {
  struct Case {
    const char* raw;
    const char* cookies;
  };
  // A pair ends at the first ";". An empty pair followed by b=2 collects as "; b=2; " and tidies
  // to "; b=2". Repeats are kept here; merging is what drops them.
  const Case cases[] = {
      {"HTTP/1.1 200 OK\r\n\r\n", ""},
      {"HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\n\r\n", "a=1"},
      {"HTTP/1.1 200 OK\r\nSet-Cookie: \r\n\r\n", ""},  // an empty value still leaves its "; ", tidied away
      {"HTTP/1.1 200 OK\r\nSet-Cookie: ; x\r\nSet-Cookie: b=2\r\n\r\n", "; b=2"},
      {"HTTP/1.1 200 OK\r\nSet-Cookie: a=1;x\r\nSet-Cookie: a=1\r\n\r\n", "a=1; a=1"},
  };
  for (const auto& c : cases) EXPECT_EQ(collected(c.raw).cookies, c.cookies) << c.raw;
}

// No separator is put before the first new cookie, so an earlier list must bring its own "; ".
TEST(CollectResponseHeaders, AppendsToWhatTheFieldHeld) {
  EXPECT_EQ(collected("HTTP/1.1 200 OK\r\nSet-Cookie: b=2\r\n\r\n", "a=1; ").cookies, "a=1; b=2");
  EXPECT_EQ(collected("HTTP/1.1 200 OK\r\n\r\n", "a=1").cookies, "a=1");
}

// The separator is the two bytes "; ", so a lone ";" at the end stays.
TEST(TidyCookieList, DropsOneTrailingSeparator) {
  EXPECT_EQ(tidy_cookie_list("a=1; "), "a=1");
  EXPECT_EQ(tidy_cookie_list("a=1; ; "), "a=1; ");
  EXPECT_EQ(tidy_cookie_list("a=1;"), "a=1;");
  EXPECT_EQ(tidy_cookie_list(""), "");
}

TEST(MergeCookieLists, ReceivedFirstThenUnnamedSentOnes) {
  struct Case {
    const char* old_list;
    const char* new_list;
    const char* merged;
  };
  // A new value of "deleted" removes the cookie from both lists: "a=1; c=3" with "c=deleted"
  // leaves "a=1". Among old items of one name the first wins.
  const Case cases[] = {
      {"a=1; c=3", "a=9", "a=9; c=3"},
      {"a=1; c=3", "c=deleted", "a=1"},
      {"a=1;", "b=2", "b=2; a=1"},
      {"a=1; a=2", "", "a=1"},
      {"a=1", "", "a=1"},
      {" a=1 ; b=2", "b=3; x=deleted", "b=3; a=1 "},  // names are trimmed, items are not
      {"A=1", "a=2", "a=2; A=1"},                     // names compare with case
      {"flag; a=1", "flag", "flag; a=1"},             // an item without "=" is its own name
      {"a=1", "b=2; b=2; c=3", "b=2; c=3; a=1"},      // repeats dropped
      {"", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(merge_cookie_lists(c.old_list, c.new_list), c.merged) << c.old_list << " + " << c.new_list;
}

// A cookie's name is the trimmed text before its first "=".
TEST(MergeCookieLists, NamesCookiesByTheTrimmedTextBeforeTheFirstEquals) {
  // "sid = abc=d" is named "sid", so "sid=2" replaces it. An empty name counts as a name too: "=w"
  // replaces "=v".
  EXPECT_EQ(merge_cookie_lists("a=1; sid = abc=d", "sid=2"), "sid=2; a=1");
  EXPECT_EQ(merge_cookie_lists("flag=1", "flag"), "flag");
  EXPECT_EQ(merge_cookie_lists("=v", "=w"), "=w");
}

}  // namespace
}  // namespace quorvel::http
