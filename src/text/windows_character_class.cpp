// Character properties on Windows: GetStringTypeW tells spaces, controls,
// letters and digits. Windows has no call for bracket pairs or sentence marks,
// so those come from the tables below (Unicode's paired brackets, its initial
// and final quotes, its terminal punctuation).
#include <windows.h>

#include <algorithm>
#include <iterator>

#include "text/character_class.h"

namespace quorvel::text {

namespace {

// One opening bracket and the code point that closes it; set_pairing hands the closing one out as
// the partner.
struct BracketPair {
  char32_t opening;
  char32_t closing;
};

// Searched from front to back, so the order carries no meaning. The closing code point cannot be
// computed from the opening one: 0x005B pairs with 0x005D, and 0x298D and 0x298F cross over to
// 0x2990 and 0x298E.
constexpr BracketPair bracket_pairs[] = {
    {0x0028, 0x0029}, {0x005B, 0x005D}, {0x007B, 0x007D}, {0x0F3A, 0x0F3B}, {0x0F3C, 0x0F3D},
    {0x169B, 0x169C}, {0x2045, 0x2046}, {0x207D, 0x207E}, {0x208D, 0x208E}, {0x2308, 0x2309},
    {0x230A, 0x230B}, {0x2329, 0x232A}, {0x2768, 0x2769}, {0x276A, 0x276B}, {0x276C, 0x276D},
    {0x276E, 0x276F}, {0x2770, 0x2771}, {0x2772, 0x2773}, {0x2774, 0x2775}, {0x27C5, 0x27C6},
    {0x27E6, 0x27E7}, {0x27E8, 0x27E9}, {0x27EA, 0x27EB}, {0x27EC, 0x27ED}, {0x27EE, 0x27EF},
    {0x2983, 0x2984}, {0x2985, 0x2986}, {0x2987, 0x2988}, {0x2989, 0x298A}, {0x298B, 0x298C},
    {0x298D, 0x2990}, {0x298F, 0x298E}, {0x2991, 0x2992}, {0x2993, 0x2994}, {0x2995, 0x2996},
    {0x2997, 0x2998}, {0x29D8, 0x29D9}, {0x29DA, 0x29DB}, {0x29FC, 0x29FD}, {0x2E22, 0x2E23},
    {0x2E24, 0x2E25}, {0x2E26, 0x2E27}, {0x2E28, 0x2E29}, {0x2E55, 0x2E56}, {0x2E57, 0x2E58},
    {0x2E59, 0x2E5A}, {0x2E5B, 0x2E5C}, {0x3008, 0x3009}, {0x300A, 0x300B}, {0x300C, 0x300D},
    {0x300E, 0x300F}, {0x3010, 0x3011}, {0x3014, 0x3015}, {0x3016, 0x3017}, {0x3018, 0x3019},
    {0x301A, 0x301B}, {0xFE59, 0xFE5A}, {0xFE5B, 0xFE5C}, {0xFE5D, 0xFE5E}, {0xFF08, 0xFF09},
    {0xFF3B, 0xFF3D}, {0xFF5B, 0xFF5D}, {0xFF5F, 0xFF60}, {0xFF62, 0xFF63},
};

// Closing punctuation that pairs with no bracket: it closes nothing that can be open.
constexpr char32_t other_closing[] = {0x301E, 0x301F, 0xFE18, 0xFE36, 0xFE38, 0xFE3A,
                                      0xFE3C, 0xFE3E, 0xFE40, 0xFE42, 0xFE44, 0xFE48};

// Quotes are kept in two separate lists and not as pairs, so a quote gets a pairing but
// set_pairing assigns it no partner.
constexpr char32_t opening_quotes[] = {0x00AB, 0x2018, 0x201B, 0x201C, 0x201F, 0x2039,
                                       0x2E02, 0x2E04, 0x2E09, 0x2E0C, 0x2E1C, 0x2E20};
constexpr char32_t closing_quotes[] = {0x00BB, 0x2019, 0x201D, 0x203A, 0x2E03,
                                       0x2E05, 0x2E0A, 0x2E0D, 0x2E1D, 0x2E21};

// Both ends belong to the range; a single mark has first equal to last.
struct Range {
  char32_t first;
  char32_t last;
};

// Sorted.
constexpr Range sentence_marks[] = {
    {0x0021, 0x0021}, {0x002C, 0x002C}, {0x002E, 0x002E}, {0x003A, 0x003B}, {0x003F, 0x003F},
    {0x037E, 0x037E}, {0x0387, 0x0387}, {0x0589, 0x0589}, {0x05C3, 0x05C3}, {0x060C, 0x060C},
    {0x061B, 0x061B}, {0x061D, 0x061F}, {0x06D4, 0x06D4}, {0x0700, 0x070A}, {0x070C, 0x070C},
    {0x07F8, 0x07F9}, {0x0964, 0x0965}, {0x0E5A, 0x0E5B}, {0x0F08, 0x0F08}, {0x0F0D, 0x0F12},
    {0x104A, 0x104B}, {0x1361, 0x1368}, {0x166E, 0x166E}, {0x16EB, 0x16ED}, {0x17D4, 0x17D6},
    {0x17DA, 0x17DA}, {0x1802, 0x1805}, {0x1808, 0x1809}, {0x1944, 0x1945}, {0x203C, 0x203D},
    {0x2047, 0x2049}, {0x2E2E, 0x2E2E}, {0x2E3C, 0x2E3C}, {0x2E41, 0x2E41}, {0x2E4C, 0x2E4C},
    {0x2E4E, 0x2E4F}, {0x3001, 0x3002}, {0xA4FE, 0xA4FF}, {0xA60D, 0xA60F}, {0xA6F3, 0xA6F7},
    {0xFE10, 0xFE11}, {0xFE13, 0xFE16}, {0xFE50, 0xFE52}, {0xFE54, 0xFE57}, {0xFF01, 0xFF01},
    {0xFF0C, 0xFF0C}, {0xFF0E, 0xFF0E}, {0xFF1A, 0xFF1B}, {0xFF1F, 0xFF1F}, {0xFF61, 0xFF61},
    {0xFF64, 0xFF64},
};

// The binary search finds the first range that starts after c, so only the range before it can
// hold c. This needs the table sorted and free of overlaps. For 0x003B the search stops at 0x003F
// and the range before it, 0x003A to 0x003B, holds it; for 0x002D the range before is 0x002C
// alone, so the answer is no.
bool is_sentence_mark(char32_t c) {
  const auto* range = std::upper_bound(std::begin(sentence_marks), std::end(sentence_marks), c,
                                       [](char32_t value, const Range& r) { return value < r.first; });
  // Below 0x0021 the search returns the first range, which has none before it; testing that first
  // keeps std::prev inside the table.
  return range != std::begin(sentence_marks) && c <= std::prev(range)->last;
}

// The list is taken by reference so that an array keeps its length, which std::begin and std::end
// need.
bool holds(const auto& list, char32_t c) {
  return std::find(std::begin(list), std::end(list), c) != std::end(list);
}

// Brackets are tried first and end the search. Only an opening bracket sets the partner, and a
// character found in no table leaves result untouched.
void set_pairing(CharacterClass& result, char32_t c) {
  for (const BracketPair& pair : bracket_pairs) {
    if (pair.opening == c) {
      result.pairing = Pairing::opens_bracket;
      result.partner = pair.closing;
      return;
    }
    if (pair.closing == c) {
      result.pairing = Pairing::closes_bracket;
      return;
    }
  }
  // These three lists share no code point, so the order of the tests does not matter. If one were
  // entered in two lists, the later test would win.
  if (holds(other_closing, c)) result.pairing = Pairing::closes_bracket;
  if (holds(opening_quotes, c)) result.pairing = Pairing::opens_quote;
  if (holds(closing_quotes, c)) result.pairing = Pairing::closes_quote;
}

// The platform's CT_CTYPE1 flags of a character; characters beyond the BMP
// are asked about as their surrogate pair.
WORD basic_type(char32_t c) {
  wchar_t units[2];
  int length = 1;
  if (c > 0xFFFF) {
    // The 20 bits above 0x10000 are split in half: 0x1F600 leaves 0xF600, whose upper ten bits
    // 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
    units[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    length = 2;
  } else {
    units[0] = static_cast<wchar_t>(c);
  }
  // GetStringTypeW writes one entry for each UTF-16 unit, so a surrogate pair needs room for two.
  WORD types[2] = {0, 0};
  // A failed call yields no flags, so character_class then reports neither a break nor a letter or
  // digit, while the table lookups still apply.
  if (GetStringTypeW(CT_CTYPE1, units, length, types) == 0) return 0;
  return types[0];
}

}  // namespace

// The platform is asked once and two properties are read from its flags. The sentence mark and the
// pairing come from the tables and do not depend on that answer, so the properties are not
// exclusive.
CharacterClass character_class(char32_t character) {
  CharacterClass result;
  const WORD type = basic_type(character);
  // Format characters (zero-width space, direction marks, the byte-order mark)
  // count among the controls here.
  result.breaks_text = (type & (C1_SPACE | C1_CNTRL)) != 0;
  result.letter_or_digit = (type & (C1_ALPHA | C1_DIGIT)) != 0;
  result.ends_sentence = is_sentence_mark(character);
  set_pairing(result, character);
  return result;
}

// Decodes the character starting at byte offset at, counted from 0, and returns it with the offset
// just after it, so that a caller can walk a text by passing that offset back in. The end of the
// text, a character cut short and invalid UTF-8 all give nullopt.
std::optional<Utf8Character> utf8_character_at(std::string_view text, std::size_t at) {
  if (at >= text.size()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[at]);
  // The first byte alone decides the length: 0xE4 means 3 bytes. Bytes that cannot start a
  // character, such as 0x80, also get a length here and are left for the conversion to reject.
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  // Since at is below the size, this subtraction cannot wrap.
  if (text.size() - at < length) return std::nullopt;
  wchar_t units[2];
  // MB_ERR_INVALID_CHARS makes malformed input fail with a count of 0, where the call would
  // otherwise substitute a replacement character. Two units are enough for any single character.
  const int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data() + at,
                                        static_cast<int>(length), units, 2);
  char32_t value = 0;
  if (count == 1) {
    value = static_cast<char32_t>(units[0]);
  } else if (count == 2) {
    // Reverses the split in basic_type: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200, which is
    // 0x1F600.
    value = 0x10000 + ((static_cast<char32_t>(units[0]) - 0xD800) << 10) +
            (static_cast<char32_t>(units[1]) - 0xDC00);
  } else {
    return std::nullopt;
  }
  return Utf8Character{value, at + length};
}

}  // namespace quorvel::text
