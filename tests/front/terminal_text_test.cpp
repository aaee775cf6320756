#include "front/terminal_text.h"

#include <gtest/gtest.h>

namespace quorvel::front {
namespace {

TEST(TerminalText, CatalogueTextCannotSteerTheTerminal) {
  // GBK 中 (D6D0) comes out as UTF-8; ESC, BEL, DEL and the C1 CSI (U+009B) become "?".
  EXPECT_EQ(terminal_text("\xD6\xD0\x1b[31m\x07\x7F"), "中?[31m??");
  EXPECT_EQ(quoted_input("a\xC2\x9B"
                         "b"),
            "'a?b'");
}

TEST(TerminalText, MalformedInputIsNotEchoedRaw) {
  EXPECT_EQ(quoted_input("a\xFF\xE4\xB8\xAD"),
            "'a?"
            "?"
            "?"
            "?'");
}

TEST(TerminalText, LongInputIsCutAtACharacterBoundary) {
  EXPECT_EQ(quoted_input("ab中", 3), "'ab...' (5 bytes)");
}

}  // namespace
}  // namespace quorvel::front
