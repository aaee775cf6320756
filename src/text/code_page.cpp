// Code-page conversions between GBK, UTF-8 and little-endian UTF-16 bytes.
#include "text/code_page.h"

#include <algorithm>
#include <utility>

#include "internal/conversion.h"
#include "text/case.h"

namespace quorvel::text {

namespace {

using detail::Encoding;

std::optional<Encoding> encoding_for(int code_page) {
  switch (code_page) {
    case code_page_gbk:
    case code_page_system:
      return Encoding::gbk;
    case code_page_utf8:
      return Encoding::utf8;
    default:
      return std::nullopt;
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

// Charset names come from web pages; only plain names go to the converter.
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
// code page's own names. A converter may read "GB2312" as the strict older
// table, which has no room for GBK's extra characters.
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

Text gbk_to_utf8(std::string_view gbk) { return Text(detail::gbk_to_utf8(before_zero(gbk))); }

Text utf8_to_gbk(std::string_view utf8) { return Text(detail::utf8_to_gbk(before_zero(utf8))); }

Bytes multibyte_to_utf16(std::string_view text, std::optional<int> code_page) {
  const std::string_view bytes = before_zero(text);
  const std::optional<Encoding> encoding = encoding_for(code_page.value_or(code_page_utf8));
  if (bytes.empty() || !encoding) return Bytes();
  return terminated_utf16_bytes(detail::decode(*encoding, bytes));
}

Text utf16_to_multibyte(std::string_view utf16, std::optional<int> code_page) {
  const std::optional<Encoding> encoding = encoding_for(code_page.value_or(code_page_system));
  if (!encoding) return Text();
  return Text(detail::encode(*encoding, units_before_zero(utf16)));
}

Bytes gbk_to_utf16(std::string_view gbk, bool without_terminator) {
  Bytes utf16 = multibyte_to_utf16(gbk, code_page_gbk);
  if (without_terminator && !utf16.empty()) utf16.resize(utf16.size() - 2);
  return utf16;
}

Text utf16_to_gbk(std::string_view utf16) { return Text(detail::compose_to_gbk(units_before_zero(utf16))); }

std::optional<Text> decode_charset_to_gbk(std::string_view bytes, std::string_view charset) {
  if (!is_plain_charset_name(charset)) return std::nullopt;
  std::optional<std::u16string> units = means_code_page_936(charset) ? detail::decode(Encoding::gbk, bytes)
                                                                     : detail::decode_charset(bytes, charset);
  if (!units) return std::nullopt;
  // The result ends at its first zero byte like every Text; nothing after it counts.
  units->resize(std::min(units->size(), units->find(u'\0')));
  return Text(detail::compose_to_gbk(std::move(*units)));
}

bool is_ascii(std::string_view bytes) {
  return std::ranges::all_of(bytes, [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

bool is_utf8(std::string_view bytes) { return is_ascii(bytes) || detail::is_utf8(bytes); }

Text utf8_or_gbk_to_utf8(std::string_view bytes) { return is_utf8(bytes) ? Text(bytes) : gbk_to_utf8(bytes); }

bool may_join_previous(char32_t character) { return detail::joins_previous_in_gbk(character); }

}  // namespace quorvel::text
