// Code-page conversions between GBK, UTF-8 and little-endian UTF-16 bytes.
#include "text/code_page.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <cstdint>

#include "internal/icu_conversion.h"
#include "text/case.h"

namespace quorvel::text {

namespace {

using detail::decode_to_utf16;
using detail::encode_from_utf16;

UConverter* converter_for(int code_page) {
  switch (code_page) {
    case code_page_gbk:
    case code_page_system:
      return detail::gbk_converter();
    case code_page_utf8:
      return detail::utf8_converter();
    default:
      return nullptr;
  }
}

// Text arguments end at their first zero byte, as the platform's strings do.
std::string_view before_zero(std::string_view text) { return text.substr(0, text.find('\0')); }

// The units up to the first zero unit.
std::u16string units_before_zero(std::string_view utf16) {
  std::u16string units = utf16_units(utf16);
  units.resize(std::min(units.size(), units.find(u'\0')));
  return units;
}

Bytes terminated_utf16_bytes(std::u16string_view units) {
  Bytes bytes = utf16_bytes(units);
  bytes.append(2, '\0');
  return bytes;
}

// Charset names come from web pages. ICU reads options after a comma in a
// converter name, so only plain names are accepted.
bool is_plain_charset_name(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == ':';
    if (!plain) return false;
  }
  return true;
}

// Names pages give code page 936 by: the ones browsers read as GBK, and the
// code page's own names. ICU would read "GB2312" as the strict older table,
// which has no room for GBK's extra characters.
bool means_code_page_936(std::string_view name) {
  static constexpr std::string_view names[] = {
      "gb2312",    "gbk",        "cp936",   "windows-936", "ms936",           "x-gbk",
      "csgb2312",  "chinese",    "gb_2312", "gb_2312-80",  "iso-ir-58",       "gb231280",
      "gb2312-80", "csgb231280", "cn-gb",   "x-cp936",     "csiso58gb231280",
  };
  return std::ranges::any_of(
      names, [name](std::string_view known) { return equal_ignoring_ascii_case(name, known); });
}

}  // namespace

Bytes utf16_bytes(std::u16string_view units) {
  Bytes bytes;
  bytes.reserve(2 * units.size() + 2);  // room for a terminator a caller may add
  for (const char16_t unit : units) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

std::u16string utf16_units(std::string_view bytes) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
  return units;
}

Text gbk_to_utf8(std::string_view gbk) {
  const std::string_view bytes = before_zero(gbk);
  // Three UTF-8 bytes for each two-byte character, one for each ASCII byte; only
  // the euro sign and invalid bytes take more.
  return Text(detail::convert_bytes(detail::utf8_converter(), detail::gbk_converter(), bytes,
                                    bytes.size() + detail::count_at_least(bytes, 0x80) / 2 + 16));
}

Text utf8_to_gbk(std::string_view utf8) {
  const std::string_view bytes = before_zero(utf8);
  if (detail::utf8_may_compose_for_gbk(bytes))
    return Text(detail::utf16_units_to_gbk(decode_to_utf16(detail::utf8_converter(), bytes)));
  // Never more bytes than the UTF-8 form, and at most two for each three-byte
  // character.
  return Text(detail::convert_bytes(detail::gbk_converter(), detail::utf8_converter(), bytes,
                                    bytes.size() - detail::count_at_least(bytes, 0xE0) + 16));
}

Bytes multibyte_to_utf16(std::string_view text, std::optional<int> code_page) {
  const std::string_view bytes = before_zero(text);
  UConverter* converter = converter_for(code_page.value_or(code_page_utf8));
  if (bytes.empty() || converter == nullptr) return Bytes();
  return terminated_utf16_bytes(decode_to_utf16(converter, bytes));
}

Text utf16_to_multibyte(std::string_view utf16, std::optional<int> code_page) {
  UConverter* converter = converter_for(code_page.value_or(code_page_system));
  if (converter == nullptr) return Text();
  return Text(encode_from_utf16(converter, units_before_zero(utf16)));
}

Bytes gbk_to_utf16(std::string_view gbk, bool without_terminator) {
  Bytes utf16 = multibyte_to_utf16(gbk, code_page_gbk);
  if (without_terminator && !utf16.empty()) utf16.resize(utf16.size() - 2);
  return utf16;
}

Text utf16_to_gbk(std::string_view utf16) {
  return Text(detail::utf16_units_to_gbk(units_before_zero(utf16)));
}

std::optional<Text> decode_charset_to_gbk(std::string_view bytes, std::string_view charset) {
  if (!is_plain_charset_name(charset)) return std::nullopt;
  detail::ConverterHandle opened;
  UConverter* converter = detail::gbk_converter();
  if (!means_code_page_936(charset)) {
    opened = detail::open_converter(std::string(charset).c_str(), nullptr);
    if (!opened) return std::nullopt;
    converter = opened.get();
  }
  std::u16string units = decode_to_utf16(converter, bytes);
  // The result ends at its first zero byte like every Text; nothing after it counts.
  units.resize(std::min(units.size(), units.find(u'\0')));
  return Text(detail::utf16_units_to_gbk(std::move(units)));
}

bool is_ascii(std::string_view bytes) {
  return std::ranges::all_of(bytes, [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

bool is_utf8(std::string_view bytes) {
  if (is_ascii(bytes)) return true;
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return false;
  UErrorCode status = U_ZERO_ERROR;
  int32_t units = 0;
  u_strFromUTF8(nullptr, 0, &units, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

Text utf8_or_gbk_to_utf8(std::string_view bytes) { return is_utf8(bytes) ? Text(bytes) : gbk_to_utf8(bytes); }

bool may_join_previous(char32_t character) { return detail::joins_previous_in_gbk(character); }

}  // namespace quorvel::text
