// What a character is to a reader of prose looking for where an address ends:
// the platform's character properties, behind one interface.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvel::text {

enum class Pairing {
  none,
  opens_bracket,  // ( [ 「 【 ...: `partner` closes it
  opens_quote,    // “ ‘ « ...: any closing quote closes it
  closes_bracket,
  closes_quote,
};

struct CharacterClass {
  bool breaks_text = false;    // white space, a control or format character
  bool ends_sentence = false;  // . , ; : ! ? and the sentence marks of other scripts (。，！)
  bool letter_or_digit = false;
  Pairing pairing = Pairing::none;
  char32_t partner = 0;
};

CharacterClass character_class(char32_t character);

struct Utf8Character {
  char32_t value = 0;
  std::size_t next = 0;  // where the character after it starts
};

// The character that starts at byte `at` of a UTF-8 text; nothing when the
// bytes there are no well-formed character.
std::optional<Utf8Character> utf8_character_at(std::string_view text, std::size_t at);

}  // namespace quorvel::text
