#include "http/response_charset.h"

#include <gtest/gtest.h>

#include "script/regex_object.h"
#include "support/gbk_literal.h"
#include "text/code_page.h"

namespace quorvel::http {
namespace {

text::Text decoded(std::string_view body) {
  script::RegexObject regex;
  return decode_response_body(body, regex);
}

// "你好" in UTF-8 and in GBK.
constexpr std::string_view hello_utf8 = "\xE4\xBD\xA0\xE5\xA5\xBD";
constexpr std::string_view hello_gbk = "\xC4\xE3\xBA\xC3";

TEST(DecodeResponseBody, JsonKeepsItsBytes) {
  EXPECT_EQ(decoded(R"({"url":"http://x/y"})"), R"({"url":"http://x/y"})");
}

TEST(DecodeResponseBody, ADeclaredCharsetRedecodesTheWholeBody) {
  const std::string page = "<html><meta charset=\"utf-8\"><body>" + std::string(hello_utf8) + "</body>";
  EXPECT_EQ(decoded(page), "<html><meta charset=\"utf-8\"><body>" + std::string(hello_gbk) + "</body>");
  const std::string upper =
      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; CHARSET=UTF-8\">" + std::string(hello_utf8);
  EXPECT_TRUE(decoded(upper).view().ends_with(hello_gbk));
  // The declaration counts only in the head, the decoding covers everything.
  const std::string long_page = "<meta charset=utf-8>" + std::string(5000, 'x') + std::string(hello_utf8);
  EXPECT_TRUE(decoded(long_page).view().ends_with(hello_gbk));
}

TEST(DecodeResponseBody, GbkNamesAndUnknownNamesKeepThePlainText) {
  for (const char* charset : {"gbk", "gb2312", "no-such-charset"}) {
    const std::string page = "<meta charset=" + std::string(charset) + ">" + std::string(hello_gbk);
    EXPECT_EQ(decoded(page), page) << charset;
  }
  // Upper-case GBK is not one of the names skipped, and decodes to the same text.
  const std::string upper_gbk = "<meta charset=GBK>" + std::string(hello_gbk);
  EXPECT_EQ(decoded(upper_gbk), upper_gbk);
}

// Every name of code page 936 keeps the characters only GBK has (here U+4E02
// and the euro sign), whatever its letter case; ICU's own "GB2312" is the
// older, smaller table.
TEST(DecodeResponseBody, NamesOfCodePage936KeepGbkOnlyCharacters) {
  constexpr std::string_view gbk_only = "\x81\x40\x80";
  for (const char* charset : {"gb2312", "GB2312", "Gb2312", "gbk", "GBK", "CP936", "cp936", "x-gbk", "X-GBK",
                              "windows-936", "Windows-936", "GB_2312-80", "csGB2312", "chinese"}) {
    const std::string page = "<meta charset=" + std::string(charset) + ">" + std::string(gbk_only);
    EXPECT_EQ(decoded(page), page) << charset;
  }
}

TEST(DecodeResponseBody, InvisibleCharactersGbkLacksBecomeQuestionMarks) {
  // Zero-width space, zero-width joiner, left-to-right mark, byte-order mark.
  const std::string page =
      "<meta charset=utf-8>a\xE2\x80\x8B\xE2\x80\x8D\xE2\x80\x8E\xEF\xBB\xBF"
      "b";
  EXPECT_EQ(decoded(page), "<meta charset=utf-8>a????b");
}

TEST(DecodeResponseBody, DeclarationsOutOfReachAreIgnored) {
  const std::string late = std::string(1024, ' ') + "<meta charset=utf-8>" + std::string(hello_utf8);
  EXPECT_EQ(decoded(late), late);
  const std::string split = "<meta\nhttp-equiv=x charset=utf-8>" + std::string(hello_utf8);
  EXPECT_EQ(decoded(split), split);
}

TEST(DecodeResponseBody, AZeroByteEndsThePlainText) { EXPECT_EQ(decoded(std::string("ab\0cd", 5)), "ab"); }

// The charset name the meta-tag pattern takes from a page's head.
TEST(DecodeResponseBody, FindsTheCharsetAMetaTagDeclares) {
  struct Case {
    const char* name;
    const char* page;
    const char* charset;
  };
  const Case cases[] = {
      {"Html5Quoted", "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>x</title>", "utf-8"},
      {"HttpEquiv",
       "<html><head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\">\r\n", "big5"},
      {"UpperCaseUnquoted", "<HTML><HEAD><META CHARSET=Shift_JIS></HEAD>", "Shift_JIS"},
      {"SingleQuoted", "<head><meta charset='iso-8859-1' /></head>", "iso-8859-1"},
      {"OnALaterLine",
       "<html>\n<head>\n<title>短网址</title>\n<meta name=\"viewport\" content=\"width=device-width\">\n"
       "<meta charset=\"euc-kr\">\n",
       "euc-kr"},
      {"TagSplitOverLines", "<meta http-equiv=\"Content-Type\"\n content=\"text/html; charset=gbk\">", ""},
      {"NoMetaTag", "<html><body>charset=utf-8</body></html>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script::RegexObject regex;
    decode_response_body(quorvel::testing::gbk(c.page), regex);
    EXPECT_EQ(regex.submatch_text(1, 1), c.charset);
  }
}

}  // namespace
}  // namespace quorvel::http
