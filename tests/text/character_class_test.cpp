// Character classes as the link finder asks for them, the same on ICU (Linux)
// and on Windows' character types with the text layer's own tables.
#include "text/character_class.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorvel::text {
namespace {

// One character and the answers expected for it. In the table below a row sets at most one of the
// three flags, and rows that open or close a pair set none of them.
struct ClassCase {
  char32_t character;
  bool breaks_text;
  bool ends_sentence;
  bool letter_or_digit;
  Pairing pairing;
  // The closing bracket that belongs to an opening one. Other rows leave it at 0, and the test
  // does not compare it for them.
  char32_t partner = 0;
};

// Pairs characters that look alike but must be classed apart, such as the ideographic comma, which
// ends a sentence, and the katakana middle dot, which does not. Full-width and corner brackets
// name their own partners, not the ASCII ones.
TEST(CharacterClass, TellsWhatEndsOrPairsInProse) {
  const ClassCase cases[] = {
      {U' ', true, false, false, Pairing::none},
      {U'\u3000', true, false, false, Pairing::none},  // ideographic space
      {U'\u00A0', true, false, false, Pairing::none},  // no-break space
      {U'\u2028', true, false, false, Pairing::none},  // line separator
      {U'\u0085', true, false, false, Pairing::none},  // next line, a control
      {U'\u200B', true, false, false, Pairing::none},  // zero-width space, a format character
      {U'\uFEFF', true, false, false, Pairing::none},  // byte-order mark
      {U'a', false, false, true, Pairing::none},
      {U'\u00E9', false, false, true, Pairing::none},
      {U'\u4E2D', false, false, true, Pairing::none},
      {U'\u0661', false, false, true, Pairing::none},   // Arabic-Indic digit one
      {U'\u0301', false, false, false, Pairing::none},  // a combining mark
      {U'-', false, false, false, Pairing::none},
      {U'.', false, true, false, Pairing::none},
      {U'?', false, true, false, Pairing::none},
      {U'\u3002', false, true, false, Pairing::none},   // 。
      {U'\uFF0C', false, true, false, Pairing::none},   // ，
      {U'\u3001', false, true, false, Pairing::none},   // 、
      {U'\uFF1F', false, true, false, Pairing::none},   // ？
      {U'\u30FB', false, false, false, Pairing::none},  // ・ is no sentence mark
      {U'(', false, false, false, Pairing::opens_bracket, U')'},
      {U')', false, false, false, Pairing::closes_bracket},
      {U'\uFF08', false, false, false, Pairing::opens_bracket, U'\uFF09'},  // （
      {U'\u300C', false, false, false, Pairing::opens_bracket, U'\u300D'},  // 「
      {U'\u3011', false, false, false, Pairing::closes_bracket},            // 】
      {U'\u201E', false, false, false, Pairing::none},                      // „ opens nothing
      {U'\u201C', false, false, false, Pairing::opens_quote},               // “
      {U'\u201D', false, false, false, Pairing::closes_quote},              // ”
      {U'\u00BB', false, false, false, Pairing::closes_quote},              // »
  };
  for (const ClassCase& c : cases) {
    // Names the character by its code point, since many rows hold characters that are invisible or
    // hard to tell apart in output.
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c.character));
    const CharacterClass got = character_class(c.character);
    EXPECT_EQ(got.breaks_text, c.breaks_text);
    EXPECT_EQ(got.ends_sentence, c.ends_sentence);
    EXPECT_EQ(got.letter_or_digit, c.letter_or_digit);
    EXPECT_EQ(got.pairing, c.pairing);
    // A partner is compared for opening brackets alone; what closing brackets and quotes report
    // there is left open by this test.
    if (c.pairing == Pairing::opens_bracket) {
      EXPECT_EQ(got.partner, c.partner);
    }
  }
}

// Positions count bytes, not characters: in "a中b" the middle character starts at 1 and takes three
// bytes, so next is 4. The malformed rows would give a value in a careless decoder: C0 AF is a
// two-byte spelling of the slash 0x2F, ED A0 80 would be U+D800, and F4 90 80 80 would be
// U+110000.
TEST(Utf8CharacterAt, ReadsOneWellFormedCharacter) {
  const struct {
    std::string text;
    std::size_t at;
    // Empty where the bytes at this position form no character; next then keeps its 0 and is not
    // compared.
    std::optional<char32_t> value;
    std::size_t next = 0;
  } cases[] = {
      {"ab", 1, U'b', 2},
      {"a中b", 1, U'\u4E2D', 4},
      {"\xF0\x9F\x98\x80", 0, U'\U0001F600', 4},
      {"\xE4\xB8", 0, std::nullopt},  // cut short
      {"\xE4\xB8"
       "a",
       0, std::nullopt},
      {"\xC0\xAF", 0, std::nullopt},          // overlong
      {"\xED\xA0\x80", 0, std::nullopt},      // a surrogate
      {"\x80", 0, std::nullopt},              // a continuation byte
      {"\xF4\x90\x80\x80", 0, std::nullopt},  // above U+10FFFF
      {"a", 1, std::nullopt},                 // past the end
  };
  for (const auto& c : cases) {
    // The text is printed with escapes because several rows are not valid UTF-8.
    SCOPED_TRACE(testing::PrintToString(c.text));
    const std::optional<Utf8Character> got = utf8_character_at(c.text, c.at);
    // ASSERT ends the test on a mismatch, so the dereferences below are reached only when both
    // sides hold a value.
    ASSERT_EQ(got.has_value(), c.value.has_value());
    // Both sides are empty here, as the row expects, so there is nothing more to compare.
    if (!got) continue;
    EXPECT_EQ(got->value, *c.value);
    EXPECT_EQ(got->next, c.next);
  }
}

}  // namespace
}  // namespace quorvel::text
