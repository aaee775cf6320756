// Finding links where people write them: in Chinese and English sentences,
// between brackets and quotes, beside each other.
#include "core/link_finder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::core {
namespace {

using ::testing::ElementsAreArray;

// Cuts each span out of the text it was found in and copies it, so the result does not depend on
// the text staying alive.
std::vector<std::string> found(std::string_view text) {
  std::vector<std::string> links;
  for (const LinkSpan& span : find_links(text)) links.emplace_back(span.in(text));
  return links;
}

struct FinderCase {
  const char* what;
  std::string text;
  std::vector<std::string> links;
};

TEST(LinkFinder, FindsEachLinkAsPeopleWriteIt) {
  const FinderCase cases[] = {
      {"a plain link", "see https://example.com/a?b=1 now", {"https://example.com/a?b=1"}},
      {"a link at the very end", "go to http://example.com/x", {"http://example.com/x"}},
      {"the text is the link", "https://example.com", {"https://example.com"}},
      {"English sentence marks end it",
       "Read https://a.com/x. Then http://b.com/y, and https://c.com!",
       {"https://a.com/x", "http://b.com/y", "https://c.com"}},
      {"marks inside stay",
       "https://a.com:8080/p;q?x=1&y=2.5#top: yes",
       {"https://a.com:8080/p;q?x=1&y=2.5#top"}},
      {"several marks at the end", "(really?) https://a.com/x?!... ok", {"https://a.com/x"}},
      {"Chinese sentence marks end it even without a space",
       "请看https://a.com/x，然后访问http://b.com/y。好吗？https://c.com/z；还有https://d.com/w、https://"
       "e.com/v！"
       "最后https://f.com/u：https://g.com/t？",
       {"https://a.com/x", "http://b.com/y", "https://c.com/z", "https://d.com/w", "https://e.com/v",
        "https://f.com/u", "https://g.com/t"}},
      {"balanced parentheses stay",
       "https://en.wikipedia.org/wiki/Rust_(programming_language) is",
       {"https://en.wikipedia.org/wiki/Rust_(programming_language)"}},
      {"a closing bracket without its partner ends it",
       "(see https://a.com/x) [https://b.com/y] {https://c.com}",
       {"https://a.com/x", "https://b.com/y", "https://c.com"}},
      {"angle brackets and quotes",
       "<https://a.com/x> \"https://b.com/y\" 'https://c.com/z'",
       {"https://a.com/x", "https://b.com/y", "https://c.com/z"}},
      {"an apostrophe inside stays",
       "https://en.wikipedia.org/wiki/Murphy's_law.",
       {"https://en.wikipedia.org/wiki/Murphy's_law"}},
      {"full-width brackets and quotes",
       "（https://a.com/x）「https://b.com/y」『https://c.com』【https://d.com】"
       "《https://e.com》“https://f.com”‘https://g.com’",
       {"https://a.com/x", "https://b.com/y", "https://c.com", "https://d.com", "https://e.com",
        "https://f.com", "https://g.com"}},
      {"full-width brackets in pairs stay", "https://a.com/（注）与", {"https://a.com/（注）与"}},
      {"non-ASCII letters in host and path",
       "访问 https://例子.中国/路径?q=值 吧",
       {"https://例子.中国/路径?q=值"}},
      {"a punycode host", "https://xn--fsqu00a.xn--fiqs8s/ ok", {"https://xn--fsqu00a.xn--fiqs8s/"}},
      {"http:// alone is no link", "http:// and https://, and http://.", {}},
      {"other schemes and words ending in http", "ftp://a.com mailto:x@y.z xhttp://a.com", {}},
      {"scheme in capitals", "HTTPS://EXAMPLE.COM/A", {"HTTPS://EXAMPLE.COM/A"}},
      {"links side by side",
       "https://a.com https://b.com\thttps://c.com\nhttps://d.com",
       {"https://a.com", "https://b.com", "https://c.com", "https://d.com"}},
      {"an ideographic space ends it", "https://a.com/x　下一句", {"https://a.com/x"}},
      {"control characters end it",
       std::string("https://a.com/x\x01y https://b.com\x7f"),
       {"https://a.com/x", "https://b.com"}},
      {"bytes that are no UTF-8 end it", "https://a.com/x\xD6\xD0y", {"https://a.com/x"}},
      {"an IPv6 host", "http://[::1]:8080/x.", {"http://[::1]:8080/x"}},
      {"Markdown's emphasis and code marks stay outside",
       "**https://a.com/bold** `https://b.com/code` _https://c.com/it_ ~~https://d.com/gone~~ "
       "__https://e.com/x__ *see https://f.com/y*. ~https://g.com/z~",
       {"https://a.com/bold", "https://b.com/code", "https://c.com/it", "https://d.com/gone",
        "https://e.com/x", "https://f.com/y", "https://g.com/z"}},
      {"_ and ~ that open no word stay in",
       "snake_case https://a.com/x_ and https://b.com/~user/~ and https://c.com/a*b",
       {"https://a.com/x_", "https://b.com/~user/~", "https://c.com/a*b"}},
      {"an opener on an earlier line counts for nothing", "_a\nhttps://a.com/x_", {"https://a.com/x_"}},
  };
  // The comparison covers order and number too, so an extra link fails a case just as a missing
  // one does.
  for (const FinderCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THAT(found(c.text), ElementsAreArray(c.links));
  }
}

// The replacements go by position, one for each span, and an empty entry leaves its link as it is.
// S1 is shorter than the link it replaces, so the third link is found in its right place only if
// the change in length is allowed for.
TEST(LinkFinder, ReplacingKeepsEveryOtherByte) {
  const std::string text = "第一个：https://a.com/x，第二个 (https://b.com/y)\r\n\t第三个 https://c.com。";
  const std::vector<LinkSpan> spans = find_links(text);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(replace_links(text, spans, {std::nullopt, std::nullopt, std::nullopt}), text);
  EXPECT_EQ(replace_links(text, spans, {"S1", std::nullopt, "S3"}),
            "第一个：S1，第二个 (https://b.com/y)\r\n\t第三个 S3。");
}

// What is sent for each link: in HTML, the address its character references
// stand for; the text itself is never touched.
TEST(LinkFinder, HtmlCharacterReferencesAreDecodedForTheAddressSent) {
  struct AddressCase {
    const char* what;
    std::string text;
    TextKind kind;
    std::string address;
  };
  // &#38; and &#x26; are the same character, & in decimal and in hexadecimal. A link in an href or
  // src is decoded even in plain text, since the markup around it shows what it is. &#x110000; is
  // one past the last Unicode character and &#0; is not allowed, so each becomes U+FFFD, while
  // &amp without its semicolon stays as written.
  const AddressCase cases[] = {
      {"an href in any text", R"(<a href="https://a.com/?a=1&amp;b=2">x</a>)", TextKind::plain,
       "https://a.com/?a=1&b=2"},
      {"a src in single quotes", "<img src='https://a.com/i?w=1&#38;h=2&#x26;q=3'>", TextKind::plain,
       "https://a.com/i?w=1&h=2&q=3"},
      {"plain text keeps &amp;", "see https://a.com/?a=1&amp;b=2", TextKind::plain,
       "https://a.com/?a=1&amp;b=2"},
      {"an HTML text decodes it anywhere", "<p>https://a.com/?a=1&amp;b=2&lt;&nbsp;x</p>", TextKind::html,
       "https://a.com/?a=1&b=2<\xC2\xA0x"},
      {"what names no reference stays", "<p>https://a.com/?a&b;c&unknown;&amp&#;&#x110000;&#0;x</p>",
       TextKind::html, "https://a.com/?a&b;c&unknown;&amp&#;\xEF\xBF\xBD\xEF\xBF\xBDx"},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The link is found in the text as written, before decoding. That is why the address may
    // contain the < that &lt; stands for, although a real < would have ended the link.
    const std::vector<LinkSpan> spans = find_links(c.text);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(link_address(c.text, spans[0], c.kind), c.address);
    // Leaving the link alone gives back the original text with its references, so decoding affects
    // only the address that is sent.
    EXPECT_EQ(replace_links(c.text, spans, {std::nullopt}), c.text);
  }
  // The ending decides, in capitals or not, and it needs its dot: a file named just html counts as
  // plain text.
  EXPECT_EQ(text_kind_of("page.HTML"), TextKind::html);
  EXPECT_EQ(text_kind_of("/a/b.htm"), TextKind::html);
  EXPECT_EQ(text_kind_of("notes.md"), TextKind::plain);
  EXPECT_EQ(text_kind_of("html"), TextKind::plain);
}

}  // namespace
}  // namespace quorvel::core
