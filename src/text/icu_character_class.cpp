// Character properties on ICU.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

#include "text/character_class.h"

namespace quorvel::text {

namespace {

// Sorts by Unicode general category. Only opening punctuation gets the further bracket check;
// closing punctuation is accepted by category alone.
Pairing pairing_of(UChar32 c) {
  switch (static_cast<UCharCategory>(u_charType(c))) {
    case U_START_PUNCTUATION:
      // „ and ‚ open nothing that a character closes.
      return u_getIntPropertyValue(c, UCHAR_BIDI_PAIRED_BRACKET_TYPE) == U_BPT_OPEN ? Pairing::opens_bracket
                                                                                    : Pairing::none;
    case U_INITIAL_PUNCTUATION:
      return Pairing::opens_quote;
    case U_END_PUNCTUATION:
      return Pairing::closes_bracket;
    case U_FINAL_PUNCTUATION:
      return Pairing::closes_quote;
    default:
      return Pairing::none;
  }
}

}  // namespace

CharacterClass character_class(char32_t character) {
  const auto c = static_cast<UChar32>(character);
  const auto type = static_cast<UCharCategory>(u_charType(c));
  CharacterClass result;
  // The format category takes in invisible characters such as the zero width space, which the
  // white space test does not cover.
  result.breaks_text = u_isUWhiteSpace(c) || type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
  result.ends_sentence = u_hasBinaryProperty(c, UCHAR_TERMINAL_PUNCTUATION);
  result.letter_or_digit = u_isalnum(c);
  result.pairing = pairing_of(c);
  // Only brackets have a fixed partner: "(" gets ")". For quotes and everything else partner stays
  // 0.
  if (result.pairing == Pairing::opens_bracket)
    result.partner = static_cast<char32_t>(u_getBidiPairedBracket(c));
  return result;
}

// Decodes one character from a window cut at the end of the text, so a sequence broken off there
// counts as malformed. The same goes for an offset inside a character, as a trail byte cannot
// start one.
std::optional<Utf8Character> utf8_character_at(std::string_view text, std::size_t at) {
  if (at >= text.size()) return std::nullopt;
  // No character is longer than four bytes.
  const std::string_view bytes = text.substr(at, 4);
  std::int32_t length = 0;
  UChar32 c = 0;
  // The macro advances length past the bytes it reads and sets c negative for an ill-formed
  // sequence. A two-byte character at offset 5 leaves length 2, so next becomes 7.
  U8_NEXT(reinterpret_cast<const std::uint8_t*>(bytes.data()), length,
          static_cast<std::int32_t>(bytes.size()), c);
  if (c < 0) return std::nullopt;
  return Utf8Character{static_cast<char32_t>(c), at + static_cast<std::size_t>(length)};
}

}  // namespace quorvel::text
