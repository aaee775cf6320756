// Conversions between GBK, UTF-8 and UTF-16 (little-endian code units in Bytes).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/text.h"

namespace quorvel::text {

inline constexpr int code_page_gbk = 936;
inline constexpr int code_page_utf8 = 65001;
inline constexpr int code_page_system = 0;  // the system code page, GBK here

// UTF-16 code units as the little-endian byte pairs the conversions below
// speak, and back: no terminator added or looked for, an odd last byte ignored.
Bytes utf16_bytes(std::u16string_view units);
std::u16string utf16_units(std::string_view bytes);

Text gbk_to_utf8(std::string_view gbk);
Text utf8_to_gbk(std::string_view utf8);  // characters GBK cannot hold become "?"
// UTF-16 results end with one zero unit unless said otherwise.
Bytes multibyte_to_utf16(std::string_view text,
                         std::optional<int> code_page = std::nullopt);  // absent: UTF-8
Text utf16_to_multibyte(std::string_view utf16,
                        std::optional<int> code_page = std::nullopt);  // absent: system
Bytes gbk_to_utf16(std::string_view gbk, bool without_terminator = false);
// True when every byte is below 0x80: such text reads the same in GBK and
// UTF-8, so a conversion between the two can be skipped.
bool is_ascii(std::string_view bytes);
// True when the bytes are well-formed UTF-8.
bool is_utf8(std::string_view bytes);
// The bytes as they stand when they are UTF-8, else read as GBK.
Text utf8_or_gbk_to_utf8(std::string_view bytes);
// True for a character that conversion into GBK may join to the character
// before it (a combining mark, or the second half of a GBK character that
// composes from a pair, as n and U+0301 make ń).
bool may_join_previous(char32_t character);
Text utf16_to_gbk(std::string_view utf16);

// Decodes bytes by a charset name as web pages declare it ("utf-8", "big5",
// "shift_jis", ...) and returns GBK text; nothing when the name is unknown.
// Every name of code page 936 (GB2312, GBK, CP936, x-gbk, ..., in any letter
// case) decodes as windows-936.
std::optional<Text> decode_charset_to_gbk(std::string_view bytes, std::string_view charset);

}  // namespace quorvel::text
