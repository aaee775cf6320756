// Conversions between bytes and UTF-16 on ICU converters, which are costly to
// open and are therefore kept open per thread.
#pragma once

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "text/c_handle.h"

namespace quorvel::text::detail {

using ConverterHandle = CHandle<UConverter, ucnv_close>;

// Opens a converter by name, nothing when ICU does not know it; `substitute`
// (one byte) replaces what the target cannot hold.
ConverterHandle open_converter(const char* name, const char* substitute);

// windows-936 (GBK with 0x80 as the euro sign); every character it cannot hold,
// default-ignorable ones included, becomes "?".
UConverter* gbk_converter();
UConverter* utf8_converter();

// The whole input, zero bytes included. Bytes the converter cannot read become
// its substitution character (U+FFFD for GBK and UTF-8).
std::u16string decode_to_utf16(UConverter* converter, std::string_view bytes);
std::string encode_from_utf16(UConverter* converter, std::u16string_view units);

// Bytes in one charset to bytes in another through a small UTF-16 buffer, with
// the same result as decoding and then encoding the whole text.
// `expected_size` is a guess at the output size; a wrong guess costs time only.
std::string convert_bytes(UConverter* to, UConverter* from, std::string_view bytes,
                          std::size_t expected_size);

// Joins a base character with the combining marks after it into the precomposed
// character wherever GBK holds that character, as the platform's composite check
// does; everything else stays as it is.
void compose_for_gbk(std::u16string& units);

// False when compose_for_gbk would leave the UTF-8 text unchanged: it holds no
// character that joins a preceding one into a GBK character.
bool utf8_may_compose_for_gbk(std::string_view utf8);
// A character with a combining class, or one compose_for_gbk can join to the
// character before it.
bool joins_previous_in_gbk(char32_t character);

// GBK text of UTF-16 units: composed first, unmappable characters as "?".
std::string utf16_units_to_gbk(std::u16string units);

// How many code units are at least `lowest`, for sizing outputs. Tallied in
// runs short enough for a one-byte count, which the compiler vectorizes.
template <typename Unit>
std::size_t count_at_least(std::basic_string_view<Unit> units, std::make_unsigned_t<Unit> lowest) {
  std::size_t count = 0;
  for (std::size_t begin = 0; begin < units.size(); begin += 255) {
    const std::size_t end = std::min(units.size(), begin + 255);
    unsigned char run = 0;
    for (std::size_t i = begin; i < end; ++i)
      run += static_cast<std::make_unsigned_t<Unit>>(units[i]) >= lowest;
    count += run;
  }
  return count;
}

}  // namespace quorvel::text::detail
