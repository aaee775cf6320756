// Conversions between bytes and UTF-16 on ICU converters, which are costly to
// open and are therefore kept open per thread.
#pragma once

#include <string>
#include <string_view>

struct UConverter;

namespace quorvel::text::detail {

// windows-936 (GBK with 0x80 as the euro sign); unmappable characters become "?".
UConverter* gbk_converter();
UConverter* utf8_converter();

// The whole input, zero bytes included. Bytes the converter cannot read become
// its substitution character (U+FFFD for GBK and UTF-8).
std::u16string decode_to_utf16(UConverter* converter, std::string_view bytes);
std::string encode_from_utf16(UConverter* converter, std::u16string_view units);

// Joins a base character with the combining marks after it into the precomposed
// character wherever GBK holds that character, as the platform's composite check
// does; everything else stays as it is.
void compose_for_gbk(std::u16string& units);

// GBK text of UTF-16 units: composed first, unmappable characters as "?".
std::string utf16_units_to_gbk(std::u16string units);

}  // namespace quorvel::text::detail
