/*
 * Checks the two decisions that frame a clipboard run. First decide_clipboard takes the text and
 * its secret mark and plans to shorten one address, replace the links in a text, or refuse with a
 * reason. Once there is a result, place_on_clipboard compares the content read at the start with
 * the content now, so that something copied meanwhile is not overwritten. Both get the content as
 * plain arguments, so the cases are tables of values.
 */
#include "core/clipboard_text.h"

#include <gtest/gtest.h>

#include "core/clipboard_placing.h"

namespace quorvel::core {
namespace {

TEST(ClipboardText, OneAddressIsShortenedATextsLinksReplacedAndAnythingElseSendsNothing) {
  struct Case {
    std::string text;
    bool secret;
    ClipboardPlan plan;
    ClipboardRefusal refusal;
    std::string address;
    // Counted for replace_links alone; a lone address to shorten leaves it at 0.
    std::size_t links = 0;
  };
  using Plan = ClipboardPlan;
  using Why = ClipboardRefusal;
  // The secret mark outweighs whatever the text holds: an address, a plain word and a text with a
  // link are all refused as secret. Blanks around a lone address are dropped, but two addresses
  // parted by a blank make a text with 2 links.
  const Case cases[] = {
      {"https://example.com/a?b=1", false, Plan::shorten_address, Why::none, "https://example.com/a?b=1"},
      {"  \thttp://例子.测试/路径\r\n", false, Plan::shorten_address, Why::none, "http://例子.测试/路径"},
      {"https://example.com/a", true, Plan::refuse, Why::secret, ""},
      {"hunter2", true, Plan::refuse, Why::secret, ""},
      {"", false, Plan::refuse, Why::empty, ""},
      {" \n\t ", false, Plan::refuse, Why::empty, ""},
      {"example.com/a", false, Plan::refuse, Why::no_link, ""},
      {"ftp://example.com/a", false, Plan::refuse, Why::no_link, ""},
      {"javascript:alert(1)", false, Plan::refuse, Why::no_link, ""},
      {"just words", false, Plan::refuse, Why::no_link, ""},
      {"看这个 https://example.com/a。", false, Plan::replace_links, Why::none, "", 1},
      {"https://example.com/a https://example.com/b", false, Plan::replace_links, Why::none, "", 2},
      {"一：http://a.example/x\r\n二：https://b.example/y", false, Plan::replace_links, Why::none, "", 2},
      {"链接 https://example.com/a", true, Plan::refuse, Why::secret, ""},
      {"https://" + std::string(1 << 20, 'a'), false, Plan::refuse, Why::too_long, ""},
  };
  for (const Case& c : cases) {
    // The last case is 8 + 1048576 bytes long, so the trace shows just the start of the text.
    SCOPED_TRACE(c.text.substr(0, 40));
    const ClipboardDecision decision = decide_clipboard(c.text, c.secret);
    EXPECT_EQ(decision.plan, c.plan);
    EXPECT_EQ(decision.refusal, c.refusal);
    EXPECT_EQ(decision.address, c.address);
    EXPECT_EQ(decision.links, c.links);
  }
}

TEST(ClipboardText, TheOutcomeTakesTheClipboardOnlyWhileItHoldsWhatWasRead) {
  using Placing = ClipboardPlacing;
  const ClipboardContent read{"https://example.com/a", false};
  struct Case {
    const char* what;
    ClipboardResult result;
    ClipboardContent now;
    ClipboardPlacing placing;
  };
  // Several conditions can hold at once, and the cases fix which one is reported: quitting and
  // nothing_made both come before clipboard_changed, and leads_elsewhere before nothing_made, as
  // its count of links is 0 too.
  const Case cases[] = {
      {"unchanged", {1, false, false}, read, Placing::place},
      {"several links, unchanged", {3, false, false}, read, Placing::place},
      {"other text copied", {1, false, false}, {"hunter2", false}, Placing::clipboard_changed},
      {"a picture copied", {1, false, false}, {"", false}, Placing::clipboard_changed},
      {"the same text, marked secret", {1, false, false}, {"", true}, Placing::clipboard_changed},
      {"several links, other text copied", {2, false, false}, {"x", false}, Placing::clipboard_changed},
      {"nothing made", {0, false, false}, {"x", false}, Placing::nothing_made},
      {"leads elsewhere", {0, true, false}, read, Placing::leads_elsewhere},
      {"quitting", {1, false, true}, read, Placing::quitting},
      {"quitting, other text copied", {1, false, true}, {"x", false}, Placing::quitting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(place_on_clipboard(c.result, read, c.now), c.placing);
  }
}

}  // namespace
}  // namespace quorvel::core
